// spine_app: the smallest whole program on the engine. It opens the 800x600
// window, clears every frame to white and presents it, paced by the 60 Hz
// frame timer, until Escape or a close request.
#include "app/program.h"
#include "base/error.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "display/timer.h"
#include "draw/flat2d.h"

namespace {

void Spine() {
  using namespace engine;
  if (!OpenGraphics(800, 600, 0, 60, 0)) {
    throw RuntimeError("spine_app: cannot open an 800x600 OpenGL window: " + LastGraphicsError());
  }
  const auto frameTimer = StartTimer(60, nullptr);
  while (KeyHitCount(27) == 0 && AppTerminateRequested() == 0) {
    SetClsColor(255, 255, 255);
    Cls();
    AwaitTimer(frameTimer);
    FlipGraphics(0);
  }
  EndProgram();
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Spine); }
