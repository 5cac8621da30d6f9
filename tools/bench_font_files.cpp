// Benchmark of the font file loader: DejaVu Sans (Debian's fonts-dejavu-core)
// read from its file and the glyphs of ASCII and Latin-1 (191 characters)
// rendered at 48 pixels to the em, by the engine's loader (file to glyph
// pixmaps, through FreeType) and, in the same run and turn by turn, by
// stb_truetype (Debian's libstb-dev; file to coverage bitmaps at the same
// em size). Prints the median and fastest time of each, and the loader's as
// a multiple of stb_truetype's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "draw/font.h"
#include "font_files/font_loading.h"
#include "io/io_error.h"
#include "tools/bench_figures.h"

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kSize = 48, kRuns = 15;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<int> Characters() {
  std::vector<int> chars;
  for (int c = 32; c < 127; ++c) chars.push_back(c);
  for (int c = 160; c < 256; ++c) chars.push_back(c);
  return chars;
}

// The engine: the file read and opened, every glyph rendered into a pixmap.
bool WithEngine(const std::vector<int>& chars, long& pixels) {
  auto font = engine::LoadImageFont(kFont, kSize, 0);
  if (!font) return false;
  engine::TFont& src = *font->_src_font;
  for (const int c : chars) {
    auto glyph = src.LoadGlyph(src.CharToGlyph(c));
    int x, y, w, h;
    if (glyph) glyph->GetRect(&x, &y, &w, &h), pixels += long{w} * h;
  }
  return true;
}

// stb_truetype: the file read, every glyph rendered into a coverage bitmap.
bool WithStb(const std::vector<int>& chars, long& pixels) {
  std::ifstream in(kFont, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  stbtt_fontinfo info;
  if (bytes.empty() || !stbtt_InitFont(&info, bytes.data(), 0)) return false;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, kSize);
  for (const int c : chars) {
    int w = 0, h = 0, x = 0, y = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&info, scale, scale, c, &w, &h, &x, &y);
    pixels += long{w} * h;
    stbtt_FreeBitmap(bitmap, nullptr);
  }
  return true;
}

double Milliseconds(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  if (!work()) {
    std::fprintf(stderr, "loading %s failed: %s\n", kFont, engine::LastIOError().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main() {
  const std::vector<int> chars = Characters();
  std::vector<double> ours, theirs;
  long ourPixels = 0, theirPixels = 0;
  for (int run = 0; run < kRuns; ++run) {  // turn by turn: machine noise hits both alike
    ourPixels = theirPixels = 0;
    ours.push_back(Milliseconds([&] { return WithEngine(chars, ourPixels); }));
    theirs.push_back(Milliseconds([&] { return WithStb(chars, theirPixels); }));
  }
  const double ourMedian = bench::Percentile(ours, 0.5),
               theirMedian = bench::Percentile(theirs, 0.5);
  std::printf(
      "DejaVu Sans at %d pixels, %zu characters (ASCII and Latin-1), median of %d runs,\n"
      "file to glyph pictures\n",
      kSize, chars.size(), kRuns);
  std::printf("engine loader (FreeType) %7.2f ms (fastest %7.2f), %ld glyph pixels\n", ourMedian,
              bench::Percentile(ours, 0), ourPixels);
  std::printf("stb_truetype             %7.2f ms (fastest %7.2f), %ld glyph pixels\n", theirMedian,
              bench::Percentile(theirs, 0), theirPixels);
  std::printf("ratio %.2f\n", ourMedian / theirMedian);
  return 0;
}
