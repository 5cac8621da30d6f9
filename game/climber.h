// The game's main routine: start-up (display, timer, texture sheet, images,
// seeding), the frame loop, the round reset and the game-over screen.
#pragma once

#include <string>

namespace game {

// Runs the game until Escape or a close request; ends through EndProgram.
// Throws engine::RuntimeError when the display cannot be opened.
[[noreturn]] void GameMain();

// Start-up up to the frame loop (GameMain = GameStartUp, then frames for ever).
void GameStartUp();
// One pass of the frame loop: the end test, then one frame. Calls EndProgram
// on Escape or a close request.
void RunFrame();

// A new round: empty lists, the walls and floor, the player on the floor.
void RoundReset();
// Shows the blinking "YOU LOST" screen until R is pressed.
void GameOverScreen();

// The height the view has climbed, in whole metres.
int HeightMetres();

}  // namespace game
