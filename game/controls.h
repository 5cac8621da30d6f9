// The player's controls: the keys the game was made for and, beside them, any
// gamepad. A pad's d-pad or left stick runs, A (the bottom face button)
// jumps, Start starts a new round on the game-over screen and Back ends the
// game. The keys are asked first and in the game's fixed order, so a game
// played from the keyboard asks exactly what it always asked.
#pragma once

namespace game {

// -1 to run left, 1 to run right, 0 to stand: the arrow keys held (right
// minus left), each side also held by any pad's d-pad or left stick.
int RunDirection();
// Whether a jump was asked for since the last call: the up arrow or any
// pad's A. The presses of both are used up.
bool JumpAsked();
// R or any pad's Start pressed since the last call (presses used up).
bool NewRoundAsked();
// Escape or any pad's Back pressed since the last call. Once Escape is seen
// the pads are not asked.
bool QuitAsked();

}  // namespace game
