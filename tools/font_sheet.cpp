// Writes a PNG sheet of the built-in font: every glyph (characters 32-127)
// at scale 4 in a 16 x 6 grid, each on its 8 x 16 cell with the capital-height
// rows (2 and 10) marked, and a few sample lines below.
//
//   font-sheet [output.png]      (default: font_sheet.png)
//
// The glyphs come from the font object the drawing layer builds
// (TImageFont::CreateDefault), so the sheet shows exactly what text draws.
#include <algorithm>
#include <cstdio>
#include <string>

#include "draw/font.h"
#include "draw/pixmap.h"
#include "testing/png_file.h"

namespace {

using namespace engine;

constexpr int kScale = 4, kColumns = 16, kGap = 4 * kScale;
constexpr int kCellW = 8 * kScale, kCellH = 16 * kScale;
constexpr int kBackground = static_cast<int>(0xFF202428), kCell = static_cast<int>(0xFF34383E);
constexpr int kGuide = static_cast<int>(0xFF3E4A58), kInk = static_cast<int>(0xFFFFFFFF);

// Copies one glyph's picture, each pixel a kScale block, onto the sheet.
void PutGlyph(TImageFont& font, int c, TPixmap& sheet, int x, int y, bool cell) {
  if (cell) {
    sheet.Window(x, y, kCellW, kCellH)->ClearPixels(kCell);
    for (int row : {2, 10}) sheet.Window(x, y + row * kScale, kCellW, kScale)->ClearPixels(kGuide);
  }
  const int n = font.CharToGlyph(c);
  auto glyph = n >= 0 ? font.LoadGlyph(n) : nullptr;
  if (!glyph || !glyph->Pixels()) return;
  PixmapRef pixels = glyph->Pixels()->Lock(0, 1, 0);
  for (int gy = 0; gy < pixels->height; ++gy)
    for (int gx = 0; gx < pixels->width; ++gx)
      if ((static_cast<unsigned>(pixels->ReadPixel(gx, gy)) >> 24) >= 128)
        sheet.Window(x + gx * kScale, y + gy * kScale, kScale, kScale)->ClearPixels(kInk);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "font_sheet.png";
  const char* samples[] = {"YOU LOST", "Height: 42m", "Press R to play again",
                           "The quick brown fox jumps over the lazy dog."};
  constexpr int kSamples = 4;

  const int gridW = kColumns * (kCellW + kGap) + kGap;
  const int gridH = (96 / kColumns) * (kCellH + kGap) + kGap;
  const int width = std::max(gridW, kGap * 2 + 44 * kCellW);
  const int height = gridH + kSamples * (kCellH + kGap) + kGap;
  PixmapRef sheet = TPixmap::Create(width, height, PixelFormatRGBA8888, 4);
  sheet->ClearPixels(kBackground);

  ImageFontRef font = TImageFont::CreateDefault();
  for (int g = 0; g < 96; ++g)
    PutGlyph(*font, 32 + g, *sheet, kGap + (g % kColumns) * (kCellW + kGap),
             kGap + (g / kColumns) * (kCellH + kGap), true);
  for (int line = 0; line < kSamples; ++line) {
    const std::string text = samples[line];
    for (size_t i = 0; i < text.size(); ++i)
      PutGlyph(*font, text[i], *sheet, kGap + static_cast<int>(i) * kCellW,
               gridH + kGap + line * (kCellH + kGap), false);
  }

  if (!engine::testing::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA,
                                 [&](int y) { return sheet->PixelPtr(0, y); })) {
    std::fprintf(stderr, "font-sheet: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %d x %d, 96 glyphs at scale %d\n", path.c_str(), width, height, kScale);
  return 0;
}
