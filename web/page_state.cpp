// What Climber's page asks the game while it runs: which screen shows, so
// that the touch controls offer R and Escape on the game-over screen only.
#include <emscripten.h>

#include "game/state.h"

// 0 the start-up picture, 1 the game-over screen, 2 a round being played.
extern "C" EMSCRIPTEN_KEEPALIVE int climber_screen() {
  switch (game::GameState().screen) {
    case game::Screen::Start: return 0;
    case game::Screen::Over: return 1;
    case game::Screen::Play: return 2;
  }
  return 0;
}
