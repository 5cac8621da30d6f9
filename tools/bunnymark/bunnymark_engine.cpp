// The sprite benchmark on this engine, in a real window: one image drawn N
// times with a tint, then the count as text, presented without pacing.
//
// Usage: bunnymark-engine --driver gl1|gles2 --count N [--seconds S] [--shot FILE]
#include <cstdio>
#include <cstring>

#include "app/program.h"
#include "base/error.h"
#include "display/graphics.h"
#include "display/system.h"
#include "draw/draw_layer.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "draw/gles2/gles2_flat2d_driver.h"
#include "draw/image.h"
#include "tools/bunnymark/workload.h"

namespace {

// Main takes no arguments, so main fills this before RunProgram runs Main, and Main reads the
// count and shot path from it.
bunnymark::Options options;

// The pixmap's pitch may be larger than kSpriteSize * 4, so the tightly packed RGBA rows are
// copied one at a time, each to its own pitch offset.
engine::ImageRef MakeSpriteImage() {
  engine::ImageRef image =
      engine::CreateImage(bunnymark::kSpriteSize, bunnymark::kSpriteSize, 1, 0);
  engine::PixmapRef pixmap = engine::LockImage(image, 0, 1, 1);
  const std::vector<uint8_t> rgba = bunnymark::SpritePixels();
  for (int y = 0; y < bunnymark::kSpriteSize; ++y)
    std::memcpy(pixmap->pixels + y * pixmap->pitch,
                &rgba[static_cast<size_t>(y) * bunnymark::kSpriteSize * 4],
                bunnymark::kSpriteSize * 4);
  engine::UnlockImage(image, 0);
  return image;
}

void Main() {
  if (!engine::OpenGraphics(bunnymark::kWidth, bunnymark::kHeight, 0, 60, 0))
    throw engine::RuntimeError("no window: " + engine::LastGraphicsError());
  engine::DrawingDriver driver{};
  // Only the OpenGL ES 2 driver has a draw-call counter; on any other driver the meter is given -1
  // instead.
  const bool es2 =
      engine::SelectedDrawingDriver(&driver) && driver == engine::DrawingDriver::OpenGLES2;
  const engine::ImageRef sprite = MakeSpriteImage();
  std::vector<bunnymark::Sprite> sprites = bunnymark::MakeSprites(options.count);
  const std::string label = bunnymark::Label(options.count);
  engine::SetClsColor(bunnymark::kClearRed, bunnymark::kClearGreen, bunnymark::kClearBlue);
  engine::SetBlend(engine::BlendAlpha);
  bunnymark::Meter meter(options);
  while (!meter.Done()) {
    engine::PollSystem();
    engine::Cls();
    // SetColor before each DrawImage tints that one sprite with its own colour.
    for (const bunnymark::Sprite& s : sprites) {
      engine::SetColor(s.red, s.green, s.blue);
      engine::DrawImage(sprite, static_cast<float>(s.x), static_cast<float>(s.y), 0);
    }
    // Reset to white so the label is not tinted with the last sprite's colour.
    engine::SetColor(255, 255, 255);
    engine::DrawText(label, bunnymark::kTextX, bunnymark::kTextY);
    if (meter.ShotFrame() && !options.shot.empty()) {
      // Queued drawing is flushed, and the frame is grabbed before FlipGraphics, so the shot holds
      // this frame's sprites and text; rows are then copied without the pitch padding, width * 4
      // bytes each.
      engine::FlushDrawing();
      const engine::PixmapRef shot = engine::GrabPixmap(0, 0, bunnymark::kWidth, bunnymark::kHeight)
                                         ->Convert(engine::PixelFormatRGBA8888);
      std::vector<uint8_t> rows;
      for (int y = 0; y < shot->height; ++y)
        rows.insert(rows.end(), shot->pixels + y * shot->pitch,
                    shot->pixels + y * shot->pitch + shot->width * 4);
      bunnymark::WriteShot(options.shot, rows.data(), shot->width, shot->height, false);
    }
    engine::FlipGraphics(0);
    // Sprites move after the present, so the next frame draws them at their new places.
    bunnymark::Step(sprites);
    meter.Frame(es2 ? engine::ES2DrawCalls() : -1);
  }
  meter.Print(es2 ? "engine-gles2" : "engine-gl1");
}

}  // namespace

int main(int argc, char** argv) {
  options = bunnymark::ParseOptions(argc, argv, "bunnymark-engine");
  engine::DrawingDriver driver{};
  if (!engine::DrawingDriverOfName(options.driver.c_str(), &driver)) {
    std::fprintf(stderr, "bunnymark-engine: --driver gl1 or gles2\n");
    return 2;
  }
  // The driver is chosen before RunProgram so that the window opened in Main uses it; only argv[0]
  // is passed on, which keeps the benchmark's own flags away from the program's parser.
  engine::ChooseDrawingDriver(driver);
  return engine::RunProgram(1, argv, Main);
}
