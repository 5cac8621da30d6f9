// The one game state of the program.
#include "game/state.h"

#include "game/blossoms.h"
#include "game/ledges.h"

namespace game {

namespace {
// The state sits behind a function-local static made on first call, so that ResetGameStateForTests
// can swap in a whole new object.
std::unique_ptr<State>& StatePointer() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}
}  // namespace

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::Start: return "start";
    case Screen::Over: return "over";
    case Screen::Play: return "play";
  }
  return "";
}

State& GameState() { return *StatePointer(); }

// References taken from GameState before this call refer to the destroyed object afterwards.
void ResetGameStateForTests() { StatePointer() = std::make_unique<State>(); }

}  // namespace game
