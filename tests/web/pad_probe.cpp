// Gamepads in a page: run in the page, it prints what the polled queries say
// of pad 0 whenever that changes, a line each ("pad probe: connected 1",
// "pad probe: a 1 hat 8 leftx -0.500"), for the page test to drive through
// a stand-in of the browser's Gamepad API; it ends after the pad has come and
// gone, with "pad probe: end".
#include <cstdio>
#include <string>

#include "app/program.h"
#include "base/error.h"
#include "display/gamepads.h"
#include "display/graphics.h"
#include "draw/flat2d.h"

namespace {

void Say(const std::string& line) { std::printf("pad probe: %s\n", line.c_str()); }

void Probe() {
  using namespace engine;
  if (!OpenGraphics(64, 64, 0, 60, 0)) throw RuntimeError(LastGraphicsError());
  Say("ready");
  std::string last;
  int connected = 0;
  bool seen = false;
  while (!seen || connected) {
    Cls();
    FlipGraphics(-1);
    if (IsPadConnected(0) != connected) {
      connected = IsPadConnected(0);
      seen = seen || connected;
      Say("connected " + std::to_string(connected));
    }
    char line[80];
    std::snprintf(line, sizeof line, "a %d hat %d leftx %.3f trigger %.3f",
                  IsPadButtonDown(0, PadA), PadHat(0), GetPadAxis(0, PadLeftX),
                  GetPadAxis(0, PadRightTrigger));
    if (connected && line != last) Say(line);
    last = line;
  }
  Say("end");
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Probe); }
