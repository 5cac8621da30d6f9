// Text on real OpenGL with the built-in font: glyph pixels read back at scale
// 1 and 10 (hard-edged blocks), the pen across skipped characters, the
// drawing handle, rotation, and the colour text takes.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "draw/font.h"
#include "gl/gl_fixture.h"

namespace engine {
namespace {

using testing::GLDisplay;
using testing::Rgb;

bool GlyphBit(char c, int col, int row) {
  return (BuiltinFontBitmap[static_cast<size_t>(row * 96 + (c - 32))] >> col) & 1;
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

class TextGL : public GLDisplay {
protected:
  void SetUp() override {
    GLDisplay::SetUp();
    SetBlend(BlendAlpha);
  }

  // Checks that `text` (built-in glyphs only) appears with its top-left at
  // (x, y), each glyph pixel a scale x scale block of `ink` on black.
  void ExpectText(const std::string& text, int x, int y, int scale, Rgb ink = kWhite) {
    const int w = static_cast<int>(text.size()) * 8 * scale, h = 16 * scale;
    const std::vector<Rgb> px = Pixels(x, y, w, h);
    for (int sy = 0; sy < h; ++sy)
      for (int sx = 0; sx < w; ++sx) {
        const char c = text[static_cast<size_t>(sx / (8 * scale))];
        const bool set = GlyphBit(c, sx / scale % 8, sy / scale);
        ASSERT_EQ(px[static_cast<size_t>(sy) * w + sx], set ? ink : kBlack)
            << "'" << c << "' in \"" << text << "\" at scale " << scale << ", pixel " << sx << ","
            << sy;
      }
  }
};

TEST_P(TextGL, GlyphsDrawPixelForPixelAndAsHardBlocksWhenScaled) {
  DrawText(u"AR0g Hello!", 3, 5);
  ExpectText("AR0g Hello!", 3, 5, 1);

  ClearBuffer();
  SetScale(10, 10);
  DrawText(u"YOU", 80, 200);
  ExpectText("YOU", 80, 200, 10);
}

TEST_P(TextGL, SkippedCharactersTakeNoSpaceAndColourTintsTheGlyphs) {
  SetColor(255, 128, 0);
  DrawText(u"a\tb\u00e9\n!", 0, 0);
  ExpectText("ab!", 0, 0, 1, {255, 128, 0});
  EXPECT_EQ(Pixel(24, 8), kBlack);

  ClearBuffer();
  DrawText(u"", 0, 0);
  for (const Rgb& p : Pixels(0, 0, 32, 16)) ASSERT_EQ(p, kBlack);
}

TEST_P(TextGL, HandleAndRotationMoveTheText) {
  SetScale(2, 2);
  SetHandle(8, 0);
  DrawText(u"A", 100, 100);  // 8 pixels scaled by 2: 16 to the left
  ExpectText("A", 84, 100, 2);

  // Turned 90 degrees: glyph pixel (col, row) of the pen at (px, py) lands on
  // (px - row - 1, py + col); the pen moves down 8 per glyph.
  ClearBuffer();
  SetHandle(0, 0);
  SetScale(1, 1);
  SetRotation(90);
  DrawText(u"AB", 200, 100);
  const std::vector<Rgb> px = Pixels(200 - 16, 100, 16, 16);
  for (int g = 0; g < 2; ++g)
    for (int row = 0; row < 16; ++row)
      for (int col = 0; col < 8; ++col) {
        const int sx = 16 - row - 1, sy = 8 * g + col;
        ASSERT_EQ(px[static_cast<size_t>(sy) * 16 + sx],
                  GlyphBit("AB"[g], col, row) ? kWhite : kBlack)
            << "glyph " << g << " pixel " << col << "," << row;
      }
}

DRAWING_DRIVER_TESTS(TextGL);

}  // namespace
}  // namespace engine
