// View probe: an 800x600 display with the full-screen keys on, drawing four
// quadrants (red, green / blue, white) every frame, so that the screen shows
// where each picture pixel went. It prints
//   Ready                     once the first frame is shown
//   View <0|1>                whenever FullScreenView() changes
//   Key F11 / Key Enter       should one of the toggle keys reach it
//   Mouse <x> <y>             for each left click, where the display saw it
// and ends on Escape.
#include <cstdio>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/full_screen_view.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"

namespace {

void Frame() {
  engine::Cls();
  const struct {
    float x, y;
    int r, g, b;
  } quadrants[] = {
      {0, 0, 255, 0, 0}, {400, 0, 0, 255, 0}, {0, 300, 0, 0, 255}, {400, 300, 255, 255, 255}};
  for (const auto& q : quadrants) {
    engine::SetColor(q.r, q.g, q.b);
    engine::DrawRect(q.x, q.y, 400, 300);
  }
  engine::FlipGraphics(1);
}

void Probe() {
  engine::SetAppTitle("View probe");
  if (!engine::OpenGraphics(800, 600, 0, 60, 0)) throw engine::RuntimeError("no window");
  engine::SetFullScreenKeys(1);
  Frame();
  std::printf("Ready\n");
  std::fflush(stdout);
  int view = 0;
  while (engine::KeyHitCount(engine::KeyEscape) == 0) {
    if (engine::FullScreenView() != view) {
      view = engine::FullScreenView();
      std::printf("View %d\n", view);
    }
    if (engine::KeyHitCount(engine::KeyF11)) std::printf("Key F11\n");
    if (engine::KeyHitCount(engine::KeyEnter)) std::printf("Key Enter\n");
    if (engine::MouseHitCount(engine::MouseLeftButton)) {
      std::printf("Mouse %d %d\n", engine::MouseX(), engine::MouseY());
    }
    std::fflush(stdout);
    Frame();
  }
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Probe); }
