// Pad probe: a program on the real SDL host that, once G is pressed (so that
// its window has the focus, as SDL wants for pad events), plugs in one of
// SDL's virtual game controllers, moves its buttons and a stick, and pulls it
// out again, printing what the polled queries and the pad events say:
//   Event <name> pad=<n> data=<button or axis> y=<value>
//   Polled connected=<0|1> a=<down>/<hits> hat=<bits> leftx=<position>
// and "Done" at the end. Escape ends it at any time.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/events.h"
#include "display/gamepads.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"
#include "e2e/virtual_pad.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

engine::ObjectRef PrintPadEvents(int, const engine::ObjectRef& data, const engine::ObjectRef&) {
  const auto e = std::dynamic_pointer_cast<engine::TEvent>(data);
  if (e && e->id >= engine::EventPadConnect && e->id <= engine::EventPadAxis) {
    Say("Event " + engine::TEvent::DescriptionForId(e->id) + " pad=" + std::to_string(e->x) +
        " data=" + std::to_string(e->data) + " y=" + std::to_string(e->y));
  }
  return data;
}

// A few frames, so that SDL takes the change in and our pump hands it on.
void Frames(int count) {
  for (int i = 0; i < count; ++i) {
    if (engine::KeyHitCount(engine::KeyEscape)) engine::EndProgram();
    engine::Cls();
    engine::FlipGraphics(-1);
  }
}

void SayPolled() {
  char line[160];
  std::snprintf(line, sizeof line, "Polled connected=%d a=%d/%d hat=%d leftx=%.3f",
                engine::IsPadConnected(0), engine::IsPadButtonDown(0, engine::PadA),
                engine::PadButtonHitCount(0, engine::PadA), engine::PadHat(0),
                engine::GetPadAxis(0, engine::PadLeftX));
  Say(line);
}

void Probe() {
  engine::SetAppTitle("Pad probe");
  if (!engine::OpenGraphics(320, 240, 0, 60, 0)) throw engine::RuntimeError("no window");
  engine::AddHookFunction(engine::EmitEventHook(), PrintPadEvents, nullptr, 0);
  Say("Ready");
  while (engine::KeyHitCount(engine::KeyG) == 0) Frames(1);

  const VirtualPad pad = PlugInVirtualPad("Probe pad");
  SDL_Joystick* stick = pad.stick;
  Frames(5);
  SayPolled();

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -16384);
  Frames(5);
  SayPolled();

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  Frames(5);
  SayPolled();

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(pad.device);
  Frames(5);
  SayPolled();
  Say("Done");
  while (true) Frames(1);  // until Escape
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Probe); }
