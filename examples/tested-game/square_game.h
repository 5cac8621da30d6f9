// A tiny game: a white square on a blue field that the arrow keys move, two
// pixels a frame, kept inside the window; a left click puts it where the
// pointer is; Escape ends it.
#pragma once

namespace square_game {

constexpr int kWidth = 320, kHeight = 240, kSize = 16;

struct State {
  int x = 0, y = 0;  // the square's top-left corner
  long frames = 0;   // frames played
};

// The game's state, for its tests.
const State& GameState();

// Runs the game until Escape or a close request.
void GameMain();

}  // namespace square_game
