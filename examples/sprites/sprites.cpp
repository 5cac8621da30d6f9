// sprites: one image, painted once in a pixmap, drawn many ways each frame.
//   top row: the five blend modes over a grey field with a white stripe;
//   bottom left: the sprite turning, and growing and shrinking;
//   bottom right: the sprite the arrow keys move.
#include "sprites.h"

#include <climber/engine.h>

namespace sprites {
namespace {

constexpr int kSize = 48;  // the sprite's width and height
Player player;

// A disc with an opaque orange middle and a half-transparent rim, in a
// transparent square. ARGB: alpha in the top byte.
engine::ImageRef PaintSprite() {
  const engine::PixmapRef p = engine::TPixmap::Create(kSize, kSize, engine::PixelFormatRGBA8888);
  p->ClearPixels(0x00000000);
  const int r = kSize / 2;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int dx = x - r, dy = y - r, d2 = dx * dx + dy * dy;
      if (d2 < (r - 8) * (r - 8)) {
        p->WritePixel(x, y, static_cast<int>(0xFF000000u | (kRed << 16) | (kGreen << 8) | kBlue));
      } else if (d2 < r * r) {
        p->WritePixel(x, y, static_cast<int>(0x80FFFFFFu));  // white, half transparent
      }
    }
  }
  // No mask colour: the pixmap's own alpha says what is transparent.
  const engine::ImageRef image = engine::LoadImage(p, engine::ImageFlagFilter);
  engine::CenterImageHandle(image);
  return image;
}

void DrawBackground() {
  engine::SetClsColor(kGrey, kGrey, kGrey);
  engine::Cls();
  engine::SetBlend(engine::BlendOpaque);
  engine::SetColor(255, 255, 255);
  engine::DrawRect(0, kBlendRowY + 12, kWidth, 24);  // a stripe under the row's lower half
}

void DrawBlendRow(const engine::ImageRef& sprite) {
  static const int modes[] = {engine::BlendAlphaTest, engine::BlendOpaque, engine::BlendAlpha,
                              engine::BlendAdditive, engine::BlendMultiply};
  static const char16_t* const names[] = {u"alphatest", u"opaque", u"alpha", u"additive",
                                          u"multiply"};
  for (int k = 0; k < 5; ++k) {
    const float x = 80.0f + 120.0f * static_cast<float>(k);
    engine::SetBlend(modes[k]);
    engine::SetColor(255, 255, 255);
    engine::DrawImage(sprite, x, kBlendRowY, 0);
    engine::SetBlend(engine::BlendAlpha);
    engine::SetColor(0, 0, 0);
    engine::DrawText(names[k], x - 36, kBlendRowY + 40);
  }
}

void DrawTurning(const engine::ImageRef& sprite, long frame) {
  const float degrees = static_cast<float>(frame % 360) * 2;
  const float scale = 1.5f + static_cast<float>(engine::SinDeg(static_cast<double>(frame) * 3));
  engine::SetBlend(engine::BlendAlpha);
  engine::SetColor(255, 255, 255);
  engine::SetRotation(degrees);
  engine::DrawImage(sprite, 160, 340, 0);
  engine::SetRotationScale(-degrees, scale, scale);
  engine::DrawImage(sprite, 320, 340, 0);
  engine::SetRotationScale(0, 1, 1);
}

void MovePlayer() {
  player.x += 3.0f * static_cast<float>(engine::IsKeyDown(engine::KeyRight) -
                                        engine::IsKeyDown(engine::KeyLeft));
  player.y += 3.0f * static_cast<float>(engine::IsKeyDown(engine::KeyDown) -
                                        engine::IsKeyDown(engine::KeyUp));
  player.x = static_cast<float>(engine::MinFloat(engine::MaxFloat(player.x, 0), kWidth));
  player.y = static_cast<float>(engine::MinFloat(engine::MaxFloat(player.y, 0), kHeight));
}

}  // namespace

const Player& ThePlayer() { return player; }

void SpritesMain() {
  player = Player{500, 340};
  if (!engine::OpenGraphics(kWidth, kHeight, 0, 60, 0)) {
    throw engine::RuntimeError("sprites: no window: " + engine::LastGraphicsError());
  }
  const engine::ImageRef sprite = PaintSprite();
  for (long frame = 0;
       engine::KeyHitCount(engine::KeyEscape) == 0 && engine::AppTerminateRequested() == 0;
       ++frame) {
    MovePlayer();
    DrawBackground();
    DrawBlendRow(sprite);
    DrawTurning(sprite, frame);
    engine::SetBlend(engine::BlendAlpha);
    engine::SetColor(255, 255, 255);
    engine::DrawImage(sprite, player.x, player.y, 0);
    engine::SetColor(0, 0, 0);
    engine::DrawText(u"Arrow keys: move the sprite. Escape: end.", 10, 450);
    engine::FlipGraphics(-1);
  }
}

}  // namespace sprites
