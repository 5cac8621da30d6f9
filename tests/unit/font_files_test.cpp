// Font files through the loader chain, on DejaVu Sans (Debian's
// fonts-dejavu-core): the font's measures at a size, glyphs placed on the
// baseline with their coverage as alpha, kerning pairs, the missing-glyph
// shape, every kind of source, and broken files and sizes refused with their
// reason. The glyph digest is the same in the Linux and Windows builds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/font.h"
#include "font_files/font_file_loader.h"
#include "font_files/font_loading.h"
#include "io/bank.h"
#include "io/io_error.h"
#include "io/stream.h"
#include "unit/file_corpus.h"

namespace engine {
namespace {

using file_corpus::Bytes;
using file_corpus::DejaVuSans;
using file_corpus::ReadBytes;

StreamRef StreamOf(const Bytes& bytes) {
  return CreateMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()));
}

class FontFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ResetFontsForTests();
    font_ = ReadBytes(DejaVuSans());
    ASSERT_GT(font_.size(), 100000u) << "no font at " << DejaVuSans();
  }
  void TearDown() override { ResetFontsForTests(); }

  std::shared_ptr<TFont> Source(int size, int style = 0) {
    auto font = LoadImageFont(DejaVuSans(), size, style);
    return font ? font->_src_font : nullptr;
  }

  Bytes font_;
};

TEST_F(FontFiles, MeasuresGlyphsAndKerningOfTheFontAtItsSize) {
  auto image = LoadImageFont(DejaVuSans(), 48, 0);
  ASSERT_TRUE(image) << LastIOError();
  EXPECT_EQ(LastIOError(), "");
  TFont& font = *image->_src_font;
  // DejaVu Sans: 2048 units to the em, line spacing 2384, ascent 1901.
  EXPECT_EQ(font.Height(), 56);
  EXPECT_EQ(image->Height(), 56);
  EXPECT_EQ(font.CountGlyphs(), 6253);
  EXPECT_EQ(image->CountGlyphs(), 6253);

  // Capital I: a stem standing on the baseline (the ascent, 45 pixels down
  // from the top of the line), as tall as the capitals (1493 units), whose
  // middle row is opaque across the stem and clear beside it.
  auto i = font.LoadGlyph(font.CharToGlyph('I'));
  ASSERT_TRUE(i);
  int x, y, w, h;
  i->GetRect(&x, &y, &w, &h);
  EXPECT_EQ(y + h, 45);
  EXPECT_NEAR(h, 35, 1);
  EXPECT_EQ(i->Advance(), 14.0f);  // 604 units
  auto pixels = std::dynamic_pointer_cast<TPixmap>(i->Pixels());
  ASSERT_TRUE(pixels);
  ASSERT_EQ(pixels->format, PixelFormatRGBA8888);
  int opaque = 0, clear = 0;
  for (int c = 0; c < w; ++c) {
    const uint8_t* p = pixels->PixelPtr(c, h / 2);
    EXPECT_EQ(p[0] & p[1] & p[2], 255) << "glyph pixels are white";
    opaque += p[3] == 255, clear += p[3] == 0;
  }
  EXPECT_GE(opaque, 4);
  EXPECT_EQ(opaque + clear + 2 >= w, true) << "only the stem's edges are partly covered";

  // The space has an advance and no picture.
  auto space = font.LoadGlyph(font.CharToGlyph(' '));
  ASSERT_TRUE(space);
  EXPECT_EQ(space->Pixels(), nullptr);
  EXPECT_EQ(space->Advance(), 15.0f);  // 651 units

  // Kerning pairs, rounded to whole pixels: A then V closer by 197/64, T then
  // o by 522/64; none for H then H.
  const auto glyph = [&](int c) { return font.CharToGlyph(c); };
  EXPECT_EQ(image->Kerning(glyph('A'), glyph('V')), -3.0f);
  EXPECT_EQ(image->Kerning(glyph('T'), glyph('o')), -8.0f);
  EXPECT_EQ(image->Kerning(glyph('H'), glyph('H')), 0.0f);
}

TEST_F(FontFiles, CharactersMapToGlyphsTheMissingOnesToTheMissingGlyph) {
  auto font = Source(24);
  ASSERT_TRUE(font) << LastIOError();
  EXPECT_GT(font->CharToGlyph(0x00E9), 0);  // é
  EXPECT_GT(font->CharToGlyph(0x20AC), 0);  // €
  EXPECT_GT(font->CharToGlyph(0x03A9), 0);  // Ω
  EXPECT_EQ(font->CharToGlyph(0x4E00), 0);  // a CJK character DejaVu lacks
  EXPECT_EQ(font->CharToGlyph(0x10FFFD), 0);
  for (const int control : {0, int{'\t'}, int{'\n'}, 31, 0x7F, 0x85, 0x9F, 0x110000, -1})
    EXPECT_EQ(font->CharToGlyph(control), -1) << control;
  // The missing-glyph shape has a picture: a box.
  auto missing = font->LoadGlyph(0);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->Pixels());
  EXPECT_GT(missing->Advance(), 0);
  EXPECT_EQ(font->LoadGlyph(-1), nullptr);
  EXPECT_EQ(font->LoadGlyph(font->CountGlyphs()), nullptr);
}

// FNV-1a over the coverage and placement of a line's glyphs: the same
// outlines rendered by the same FreeType in every build.
TEST_F(FontFiles, GlyphPicturesAreTheSameInEveryBuild) {
  auto font = Source(32);
  ASSERT_TRUE(font) << LastIOError();
  uint64_t digest = 0xcbf29ce484222325u;
  const auto mix = [&](int v) { digest = (digest ^ static_cast<uint32_t>(v)) * 0x100000001b3u; };
  for (const char16_t c : std::u16string(u"Hamburgefonstiv \u00e9\u20ac\u03a9@&?")) {
    auto g = font->LoadGlyph(font->CharToGlyph(c));
    ASSERT_TRUE(g);
    int x, y, w, h;
    g->GetRect(&x, &y, &w, &h);
    for (const int v : {x, y, w, h, static_cast<int>(g->Advance())}) mix(v);
    if (auto p = std::dynamic_pointer_cast<TPixmap>(g->Pixels()))
      for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) mix(p->PixelPtr(col, r)[3]);
  }
  EXPECT_EQ(digest, 2333813582233223388u);
}

TEST_F(FontFiles, LoadsFromAPathAStreamFromItsPositionAndABank) {
  const auto expectDejaVu = [](const ImageFontRef& font, const char* what) {
    ASSERT_TRUE(font) << what << ": " << LastIOError();
    EXPECT_EQ(font->Height(), 28) << what;
    EXPECT_EQ(font->CountGlyphs(), 6253) << what;
  };
  expectDejaVu(LoadImageFont(DejaVuSans(), 24, 0), "path");
  expectDejaVu(LoadImageFont(DejaVuSans().c_str(), 24, 0), "C path");

  Bytes prefixed(100, 'x');
  prefixed.insert(prefixed.end(), font_.begin(), font_.end());
  auto stream = StreamOf(prefixed);
  stream->Seek(100);
  expectDejaVu(LoadImageFont(stream, 24, 0), "stream");

  auto bank = CreateBank(static_cast<int64_t>(font_.size()));
  auto writer = CreateBankStream(bank);
  writer->Write(font_.data(), static_cast<int64_t>(font_.size()));
  expectDejaVu(LoadImageFont(ObjectRef(bank), 24, 0), "bank");

  // The style is kept; bit 4 makes the glyph images filtered and mipmapped.
  auto smooth = LoadImageFont(DejaVuSans(), 24, 16 | 1);
  ASSERT_TRUE(smooth);
  EXPECT_EQ(smooth->Style(), 17);
  EXPECT_EQ(smooth->_imageFlags, ImageFlagFilter | ImageFlagMipmap);
}

TEST_F(FontFiles, BrokenFontsAndSizesAreRefusedWithTheirReason) {
  Bytes cutShort(font_.begin(), font_.begin() + static_cast<ptrdiff_t>(font_.size() / 2));
  Bytes headerOnly(font_.begin(), font_.begin() + 300);
  Bytes noTables = font_;  // the table directory says there are none
  noTables[4] = noTables[5] = 0;
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const std::string text = "this is not a font, although it is long enough to be one";
  struct Case {
    const char* what;
    Bytes bytes;
    int size;
    const char* reason;  // the end of LastIOError()
  } cases[] = {
      {"empty", {}, 24, "(not a font in a format the loaders read)"},
      {"text", Bytes(text.begin(), text.end()), 24, "(not a font in a format the loaders read)"},
      {"a PNG", png, 24, "(not a font in a format the loaders read)"},
      {"cut short", cutShort, 24, ""},
      {"header only", headerOnly, 24, ""},
      {"no tables", noTables, 24, ""},
      {"size 0", font_, 0, "(font: size 0 is not one a font is drawn at (1 to 2048 pixels))"},
      {"size -3", font_, -3, "(font: size -3 is not one a font is drawn at (1 to 2048 pixels))"},
      {"size 5000", font_, 5000,
       "(font: size 5000 is not one a font is drawn at (1 to 2048 pixels))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadImageFont(StreamOf(c.bytes), c.size, 0), nullptr) << c.what;
    const std::string error = LastIOError();
    EXPECT_EQ(error.rfind("cannot load '<stream>' (", 0), 0u) << c.what << ": " << error;
    const std::string reason = c.reason;
    if (reason.empty())
      EXPECT_NE(error.find("(font: "), std::string::npos) << c.what << ": " << error;
    else
      EXPECT_TRUE(error.size() >= reason.size() &&
                  error.compare(error.size() - reason.size(), reason.size(), reason) == 0)
          << c.what << ": " << error;
  }
  // A file cut short anywhere is refused, not loaded with glyphs missing.
  for (size_t cut = 1; cut < 20; ++cut) {
    const Bytes part(font_.begin(),
                     font_.begin() + static_cast<ptrdiff_t>(font_.size() * cut / 20));
    EXPECT_EQ(LoadImageFont(StreamOf(part), 24, 0), nullptr) << cut << "/20";
  }

  EXPECT_EQ(LoadImageFont("no such font.ttf", 24, 0), nullptr);
  EXPECT_NE(LastIOError().find("cannot open 'no such font.ttf' ("), std::string::npos);
  EXPECT_EQ(LoadImageFont(ObjectRef(), 24, 0), nullptr);
  EXPECT_EQ(LoadImageFont(static_cast<const char*>(nullptr), 24, 0), nullptr);

  // The engine's loader is no start-up's doing: with the chain emptied it
  // still reads the font.
  ResetFontsForTests();
  EXPECT_NE(LoadImageFont(DejaVuSans(), 24, 0), nullptr);
}

}  // namespace
}  // namespace engine
