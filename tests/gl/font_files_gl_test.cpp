// Fonts from font files drawn on real OpenGL, on both drawing drivers, with
// DejaVu Sans (Debian's fonts-dejavu-core): each glyph's coverage blended in
// the current colour at its place on the line, kerning between the pairs
// that have it, UTF-8 and UTF-16 text alike (characters beyond U+FFFF as one
// character), and the missing-glyph shape for characters the font lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draw/font.h"
#include "font_files/font_loading.h"
#include "gl/gl_fixture.h"
#include "io/io_error.h"
#include "unit/file_corpus.h"

namespace engine {
namespace {

using file_corpus::DejaVuSans;
using testing::GLDisplay;
using testing::Rgb;

class FontFilesGL : public GLDisplay {
protected:
  void SetUp() override {
    GLDisplay::SetUp();
    SetBlend(BlendAlpha);
    font_ = LoadImageFont(DejaVuSans(), 32, 0);
    ASSERT_TRUE(font_) << LastIOError();
    SetImageFont(font_);
  }

  // What drawing `text` (one glyph per character) at whole pixels (x, y) in
  // `ink` over black gives: each glyph's coverage blended in turn at the pen
  // position, which kerning and the advances move.
  std::vector<Rgb> Expected(std::u16string_view text, int x, int y, int w, int h, Rgb ink) {
    std::vector<double> cover(static_cast<size_t>(w) * h * 3, 0.0);
    TFont& src = *font_->_src_font;
    int pen = x, previous = -1;
    for (const char16_t c : text) {
      const int n = src.CharToGlyph(c);
      if (previous >= 0) pen += static_cast<int>(src.Kerning(previous, n));
      previous = n;
      auto g = src.LoadGlyph(n);
      int gx, gy, gw, gh;
      g->GetRect(&gx, &gy, &gw, &gh);
      if (auto p = std::dynamic_pointer_cast<TPixmap>(g->Pixels()))
        for (int r = 0; r < gh; ++r)
          for (int col = 0; col < gw; ++col) {
            const int sx = pen + gx + col - x, sy = y + gy + r - y;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const double a = p->PixelPtr(col, r)[3] / 255.0;
            for (int k = 0; k < 3; ++k) {
              double& d = cover[(static_cast<size_t>(sy) * w + sx) * 3 + k];
              d = d * (1 - a) + ink[static_cast<size_t>(k)] * a;
            }
          }
      pen += static_cast<int>(g->Advance());
    }
    std::vector<Rgb> out(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < out.size(); ++i)
      for (int k = 0; k < 3; ++k)
        out[i][static_cast<size_t>(k)] = static_cast<int>(std::lround(cover[i * 3 + k]));
    return out;
  }

  static int Lit(const std::vector<Rgb>& pixels) {
    int lit = 0;
    for (const Rgb& p : pixels) lit += p != Rgb{0, 0, 0};
    return lit;
  }

  ImageFontRef font_;
};

TEST_P(FontFilesGL, GlyphsBlendTheirCoverageInTheColourAtTheirPlaces) {
  const std::u16string text = u"Wavy Tom, \u00e9t\u00e9 \u20ac5";
  for (const Rgb ink : {Rgb{255, 255, 255}, Rgb{255, 128, 0}}) {
    ClearBuffer();
    SetColor(ink[0], ink[1], ink[2]);
    DrawText(text, 10, 20);
    const std::vector<Rgb> want = Expected(text, 10, 20, 400, 50, ink);
    const std::vector<Rgb> got = Pixels(10, 20, 400, 50);
    EXPECT_GT(Lit(got), 1000);
    for (size_t i = 0; i < got.size(); ++i)
      for (size_t k = 0; k < 3; ++k)
        ASSERT_NEAR(got[i][k], want[i][k], 1)
            << "pixel " << i % 400 << "," << i / 400 << " channel " << k << " in colour " << ink[1];
  }
  EXPECT_EQ(TextHeight(), 37);  // line spacing 2384 units of 2048, at 32 pixels
}

TEST_P(FontFilesGL, KerningMovesTheSecondGlyphOfAPairAndCountsInTheWidth) {
  TFont& src = *font_->_src_font;
  const int kerning = static_cast<int>(src.Kerning(src.CharToGlyph('A'), src.CharToGlyph('V')));
  ASSERT_LT(kerning, 0);
  EXPECT_EQ(TextWidth(u"AV"), TextWidth(u"A") + TextWidth(u"V") + kerning);

  DrawText(u"AV", 50, 50);
  const std::vector<Rgb> pair = Pixels(40, 40, 100, 60);
  ClearBuffer();
  DrawText(u"A", 50, 50);
  DrawText(u"V", static_cast<float>(50 + TextWidth(u"A") + kerning), 50);
  EXPECT_EQ(Pixels(40, 40, 100, 60), pair);
}

TEST_P(FontFilesGL, Utf8TextDrawsAndMeasuresAsUtf16) {
  const std::string utf8 =
      "Gr\xc3\xbc\xc3\x9f"
      "e \xe2\x82\xac \xf0\x9f\x98\x80!";
  const std::u16string utf16 = u"Gr\u00fc\u00dfe \u20ac \U0001F600!";
  EXPECT_EQ(TextWidth(utf8), TextWidth(utf16));
  DrawText(utf8, 5, 5);
  const std::vector<Rgb> fromUtf8 = Pixels(0, 0, 300, 60);
  ClearBuffer();
  DrawText(utf16, 5, 5);
  EXPECT_EQ(Pixels(0, 0, 300, 60), fromUtf8);
  EXPECT_GT(Lit(fromUtf8), 500);

  // The built-in font takes UTF-8 too; what it lacks takes no space.
  SetImageFont(nullptr);
  EXPECT_EQ(TextWidth("Score: 10"), 72);
  EXPECT_EQ(TextWidth("caf\xc3\xa9"), 24);
  ClearBuffer();
  DrawText("Score: 10", 0, 0);
  const std::vector<Rgb> score = Pixels(0, 0, 80, 16);
  ClearBuffer();
  DrawText(u"Score: 10", 0, 0);
  EXPECT_EQ(Pixels(0, 0, 80, 16), score);
}

TEST_P(FontFilesGL, CharactersTheFontLacksDrawItsMissingGlyph) {
  // U+4E00 and U+10FFFD (a surrogate pair: one character) are not in the
  // font; both draw glyph 0, the box, and advance by its width once.
  const int missing = static_cast<int>(font_->_src_font->LoadGlyph(0)->Advance());
  EXPECT_EQ(TextWidth(u"\u4e00"), missing);
  EXPECT_EQ(TextWidth(u"\U0010FFFD"), missing);
  DrawText(u"\u4e00", 20, 20);
  const std::vector<Rgb> box = Pixels(20, 20, 40, 40);
  EXPECT_GT(Lit(box), 40);
  ClearBuffer();
  DrawText(u"\U0010FFFD", 20, 20);
  EXPECT_EQ(Pixels(20, 20, 40, 40), box);
  // Control characters draw nothing and take no space.
  EXPECT_EQ(TextWidth(u"a\tb\n"), TextWidth(u"ab"));
}

DRAWING_DRIVER_TESTS(FontFilesGL);

}  // namespace
}  // namespace engine
