// The game's integer random draw.
#include "game/random.h"

#include "base/random.h"

namespace game {

int Rand(int low, int high) { return engine::RandomInt(low, high); }

}  // namespace game
