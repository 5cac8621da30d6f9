// The game state: everything the main routine, the ledges, the player, the
// backdrop, the plants and the blossoms share, in one place so that tools and
// tests can read it (GameState) and start from scratch (ResetGameStateForTests).
#pragma once

#include <memory>

#include "base/list.h"
#include "display/timer.h"
#include "draw/image.h"

namespace game {

struct _R;
struct _B;

// Which present the game is making: the one after painting the texture sheet
// at start-up, one of the game-over screen, or a frame of a round.
enum class Screen { Start, Over, Play };
// "start", "over" or "play".
const char* ScreenName(Screen screen);

struct State {
  // Program-wide (read by the ledges and blossoms too).
  int ViewBottom = 0;   // world y of the view's bottom edge
  float RoundTime = 0;  // seconds since the round began
  // Null until start-up has made them (after the start-up present).
  std::shared_ptr<engine::TList<_R>> LedgeList;    // walls, floor and rows, in creation order
  std::shared_ptr<engine::TList<_B>> BlossomList;  // in creation order
  std::shared_ptr<_R> LeftWall, RightWall;
  engine::ImageRef TileImage;       // 300x300 brick texture
  engine::ImageRef StripImage;      // 100x600 blue-to-white gradient
  int RowColumn = 2, RowWidth = 2;  // random walk of the row generator

  // The main routine's own.
  std::shared_ptr<engine::TTimer> FrameTimer;
  int RoundStart = 0;       // clock value when the round began
  float ClimbRate = 50.0f;  // grows by 0.01 every frame
  int RowCount = 0;         // ledge rows made in this round
  float NextBlossomTime = 0;

  // The player. PlayerY 1 stands for: no round played yet.
  int PlayerX = 0, PlayerY = 1;
  float PlayerVX = 0, PlayerVY = 0, PlayerAngle = 0;
  int AirFrames = 0;

  // Per stem: persistence and frequency ratio of its wave.
  float StemShapes[8][2] = {};

  Screen screen = Screen::Start;
};

State& GameState();
// Drops every object of the state and puts the values back to program start.
void ResetGameStateForTests();

}  // namespace game
