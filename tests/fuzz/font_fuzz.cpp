// Fuzz target: the font file loader on any bytes, then what drawing text
// asks of a font: its measures, the glyphs of some characters (rendered),
// and kerning between them. The input's length picks the size, so that a
// font file is a seed as it stands.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/pixmap.h"
#include "font_files/font_file_loader.h"
#include "font_files/freetype_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int pixels = 8 + static_cast<int>(size % 57);
  std::string reason;
  auto font = engine::OpenFreeTypeFont(std::vector<uint8_t>(data, data + size), pixels, 0, reason);
  if (!font) return 0;
  (void)font->Height();
  const int count = font->CountGlyphs();
  int previous = -1;
  // A, V, g, the space, é, €, a CJK character and an emoji.
  for (const int c : {0x41, 0x56, 0x67, 0x20, 0xE9, 0x20AC, 0x4E00, 0x1F600}) {
    const int n = font->CharToGlyph(c);
    if (n < 0 || n >= count) continue;
    if (previous >= 0) (void)font->Kerning(previous, n);
    if (auto glyph = font->LoadGlyph(n)) {
      int x, y, w, h;
      glyph->GetRect(&x, &y, &w, &h);
      if (auto p = std::dynamic_pointer_cast<engine::TPixmap>(glyph->Pixels()))
        if (p->width != w || p->height != h) __builtin_trap();
    }
    previous = n;
  }
  // A few glyphs by index as well, past those a character map reaches.
  for (int n = 0; n < count && n < 8; ++n) (void)font->LoadGlyph(count - 1 - n);
  return 0;
}
