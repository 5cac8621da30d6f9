// The game's one integer random draw: every whole-number choice the game makes
// goes through Rand, so the sequence of draws can be followed in one place.
#pragma once

namespace game {

// A whole number from low to high, both included (the bounds may come in
// either order).
int Rand(int low, int high);

}  // namespace game
