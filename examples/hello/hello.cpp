// hello: opens a 640x480 window and draws two lines of text every frame, at
// 60 frames a second, until Escape is pressed or the window is closed.
#include "hello.h"

#include <climber/engine.h>

void HelloMain() {
  if (!engine::OpenGraphics(640, 480, 0, 60, 0)) {
    throw engine::RuntimeError("hello: no window: " + engine::LastGraphicsError());
  }
  engine::SetClsColor(24, 32, 64);
  while (engine::KeyHitCount(engine::KeyEscape) == 0 && engine::AppTerminateRequested() == 0) {
    engine::Cls();
    engine::SetColor(255, 255, 255);
    engine::DrawText(u"Hello from the Climber engine", 20, 20);
    engine::SetColor(160, 200, 255);
    engine::DrawText(u"Press Escape to end", 20, 44);
    engine::FlipGraphics(-1);  // waits for the next frame's turn
  }
}
