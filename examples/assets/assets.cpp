// assets: draws a JPEG backdrop, a ball animated from the four 32x32 frames of
// a PNG sprite sheet, and a title in a TrueType font, every frame at 60
// frames a second; the arrow keys move the ball, Escape ends. A file that
// cannot be read ends the program with LastIOError()'s line.
#include "assets.h"

#include <climber/engine.h>

namespace {}  // namespace

void AssetsMain() {
  if (!engine::OpenGraphics(640, 480, 0, 60, 0)) {
    throw engine::RuntimeError("assets: no window: " + engine::LastGraphicsError());
  }
  const engine::ImageRef sky = engine::LoadImage("data/sky.jpg", 0);
  const engine::ImageRef ball = engine::LoadAnimImage("data/ball.png", 32, 32, 0, 4, 0);
  const engine::ImageFontRef title = engine::LoadImageFont("data/DejaVuSans.ttf", 32, 0);
  if (!sky || !ball || !title) throw engine::RuntimeError("assets: " + engine::LastIOError());

  float x = 304, y = 300;
  for (long frame = 0;
       engine::KeyHitCount(engine::KeyEscape) == 0 && engine::AppTerminateRequested() == 0;
       ++frame) {
    x += 4.0f * static_cast<float>(engine::IsKeyDown(engine::KeyRight) -
                                   engine::IsKeyDown(engine::KeyLeft));
    y += 4.0f *
         static_cast<float>(engine::IsKeyDown(engine::KeyDown) - engine::IsKeyDown(engine::KeyUp));
    engine::Cls();
    engine::SetBlend(engine::BlendOpaque);
    engine::SetColor(255, 255, 255);
    engine::DrawImage(sky, 0, 0, 0);
    engine::SetBlend(engine::BlendAlpha);
    engine::DrawImage(ball, x, y,
                      static_cast<int>(frame / 15 % 4));  // a new colour 4 times a second
    engine::SetImageFont(title);
    engine::SetColor(255, 224, 64);
    const char* text = "Grüße aus Dateien – AVATAR";
    engine::DrawText(text, 320.0f - static_cast<float>(engine::TextWidth(text)) / 2.0f, 40);
    engine::SetImageFont(nullptr);
    engine::SetColor(255, 255, 255);
    engine::DrawText("Arrow keys: move the ball   Escape: end", 20, 450);
    engine::FlipGraphics(-1);
  }
}
