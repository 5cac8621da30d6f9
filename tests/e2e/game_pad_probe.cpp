// Game pad probe: the game itself on the real SDL host, played from one of
// SDL's virtual game controllers. Once G is pressed (so that the window has
// the focus, as SDL wants for pad events) the probe plugs the pad in and
// presses A while the player stands, and says "Jumped" when the player
// leaves the floor; when the round is lost it presses Start on the game-over
// screen, says "New round" once the next round is played, and presses Back,
// which ends the game. Everything happens at the game's presents, on the
// main thread; a button is held over a few presents so that SDL's pump sees
// it go down and up.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/events.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "e2e/virtual_pad.h"
#include "game/climber.h"
#include "game/state.h"

namespace {

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

enum class Step { AwaitG, Jump, AwaitLoss, NewRound, Quit };

struct Probe {
  Step step = Step::AwaitG;
  bool sawG = false;
  SDL_Joystick* pad = nullptr;
  int held = -1;  // the button held down, -1 for none
  int heldFor = 0;
  int presentsInStep = 0;
};
Probe probe;

void Hold(SDL_GameControllerButton button) {
  SDL_JoystickSetVirtualButton(probe.pad, button, 1);
  probe.held = button;
  probe.heldFor = 0;
}

// Lets go of the held button after three presents.
void ReleaseInTime() {
  if (probe.held < 0 || ++probe.heldFor < 3) return;
  SDL_JoystickSetVirtualButton(probe.pad, probe.held, 0);
  probe.held = -1;
}

void Enter(Step step) {
  probe.step = step;
  probe.presentsInStep = 0;
}

engine::ObjectRef SeeG(int, const engine::ObjectRef& data, const engine::ObjectRef&) {
  const auto e = std::dynamic_pointer_cast<engine::TEvent>(data);
  if (e && e->id == engine::EventKeyDown && e->data == engine::KeyG) probe.sawG = true;
  return data;
}

engine::ObjectRef AtPresent(int, const engine::ObjectRef& data, const engine::ObjectRef&) {
  const game::State& g = game::GameState();
  ReleaseInTime();
  ++probe.presentsInStep;
  switch (probe.step) {
    case Step::AwaitG:
      if (probe.sawG) {
        probe.pad = PlugInVirtualPad("Probe pad").stick;
        Enter(Step::Jump);
      }
      break;
    case Step::Jump:
      if (g.screen == game::Screen::Play && g.PlayerVY == -20) {
        Say("Jumped");
        Enter(Step::AwaitLoss);
      } else if (probe.held < 0 && probe.presentsInStep > 10) {
        // A round lost before the pad came (a slow start): Start begins the
        // next; else A, again every few presents until the player jumps.
        Hold(g.screen == game::Screen::Over ? SDL_CONTROLLER_BUTTON_START
                                            : SDL_CONTROLLER_BUTTON_A);
        probe.presentsInStep = 5;
      }
      break;
    case Step::AwaitLoss:
      if (g.screen == game::Screen::Over && probe.held < 0) {
        Hold(SDL_CONTROLLER_BUTTON_START);
        Enter(Step::NewRound);
      }
      break;
    case Step::NewRound:
      if (g.screen == game::Screen::Play) {
        Say("New round");
        Enter(Step::Quit);
      } else if (probe.held < 0 && probe.presentsInStep > 6) {
        Hold(SDL_CONTROLLER_BUTTON_START);  // once more, should SDL have missed it
        probe.presentsInStep = 0;
      }
      break;
    case Step::Quit:
      if (probe.held < 0 && probe.presentsInStep % 10 == 1) Hold(SDL_CONTROLLER_BUTTON_BACK);
      break;
  }
  return data;
}

void Main() {
  engine::SetAppTitle("Game pad probe");
  engine::AddHookFunction(engine::EmitEventHook(), SeeG, nullptr, 0);
  engine::AddHookFunction(engine::FlipHook(), AtPresent, nullptr, 0);
  Say("Ready");
  game::GameMain();
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Main); }
