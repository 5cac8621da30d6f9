// The player: a white 20x20 square that runs, jumps, falls and spins, swept
// against the ledges one pixel at a time so that it never passes through one.
#pragma once

namespace game {

// Draws the square where the previous frame left it, turned about its centre.
void DrawPlayer();
// One frame of movement: the sweep against the ledges, the spin, the arrow
// keys or a pad, the jump window and gravity.
void MovePlayer();

}  // namespace game
