// TPixmap: pixel blocks in six formats, conversion between them through
// RGBA8888, vertical flip, bilinear resampling and mask-colour keying.
//
// Every operation keeps to the memory a pixmap owns or shares: rectangles
// reaching outside a pixmap are clipped to the part that exists, single-pixel
// access outside it reads 0 and writes nothing, and negative sizes count as 0.
#include "draw/pixmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/math.h"

namespace engine {

const int BytesPerPixel[7] = {0, 1, 1, 3, 3, 4, 4};
const int AlphaBitsPerPixel[7] = {0, 0, 8, 0, 0, 8, 8};

namespace {

bool ValidFormat(int format) { return format >= PixelFormatI8 && format <= PixelFormatRGBA8888; }

// One pixel expanded to red, green, blue, alpha.
struct Rgba {
  uint8_t r, g, b, a;
};

inline Rgba Expand(const uint8_t* p, int format) {
  switch (format) {
    case PixelFormatI8: return {p[0], p[0], p[0], 255};
    case PixelFormatA8: return {255, 255, 255, p[0]};
    case PixelFormatBGR888: return {p[2], p[1], p[0], 255};
    case PixelFormatRGB888: return {p[0], p[1], p[2], 255};
    case PixelFormatBGRA8888: return {p[2], p[1], p[0], p[3]};
    case PixelFormatRGBA8888: return {p[0], p[1], p[2], p[3]};
    default: return {0, 0, 0, 0};
  }
}

inline void Pack(Rgba c, uint8_t* p, int format) {
  switch (format) {
    case PixelFormatI8: p[0] = static_cast<uint8_t>((c.r + c.g + c.b) / 3); break;
    case PixelFormatA8: p[0] = c.a; break;
    case PixelFormatBGR888:
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      break;
    case PixelFormatRGB888:
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      break;
    case PixelFormatBGRA8888:
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      p[3] = c.a;
      break;
    case PixelFormatRGBA8888:
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
      break;
    default: break;
  }
}

// Converts a run of n pixels. A run in the same format is a byte copy
// (memmove: a pixmap may be pasted into a window of itself).
void ConvertRun(const uint8_t* src, int srcFormat, uint8_t* dst, int dstFormat, int n) {
  if (n <= 0) return;
  if (srcFormat == dstFormat) {
    std::memmove(dst, src, static_cast<size_t>(n) * BytesPerPixel[srcFormat]);
    return;
  }
  const int sb = BytesPerPixel[srcFormat], db = BytesPerPixel[dstFormat];
  for (int i = 0; i < n; ++i) Pack(Expand(src + i * sb, srcFormat), dst + i * db, dstFormat);
}

inline Rgba FromArgb(int argb) {
  const auto v = static_cast<uint32_t>(argb);
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 24)};
}

inline int ToArgb(Rgba c) {
  return static_cast<int>((uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) |
                          uint32_t{c.b});
}

// The byte range [first, last) a pixmap's pixels occupy.
void ByteSpan(const TPixmap& p, const uint8_t** first, const uint8_t** last) {
  *first = p.pixels;
  *last = p.pixels;
  if (!p.pixels || p.width <= 0 || p.height <= 0) return;
  *last = p.pixels + static_cast<ptrdiff_t>(p.height - 1) * p.pitch +
          static_cast<ptrdiff_t>(p.width) * BytesPerPixel[p.format];
}

}  // namespace

TPixmap::~TPixmap() {
  if (capacity >= 0) delete[] pixels;
}

uint8_t* TPixmap::PixelPtr(int x, int y) {
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height || !ValidFormat(format))
    return nullptr;
  return pixels + static_cast<ptrdiff_t>(y) * pitch +
         static_cast<ptrdiff_t>(x) * BytesPerPixel[format];
}

PixmapRef TPixmap::Create(int width, int height, int format, int align) {
  if (!ValidFormat(format)) return nullptr;
  width = std::max(width, 0);
  height = std::max(height, 0);
  align = std::max(align, 1);
  const long long row = static_cast<long long>(width) * BytesPerPixel[format];
  const long long pitch = (row + align - 1) / align * align;
  const long long bytes = pitch * height;
  if (bytes > std::numeric_limits<int>::max()) return nullptr;  // too large to describe
  auto p = std::make_shared<TPixmap>();
  p->width = width;
  p->height = height;
  p->pitch = static_cast<int>(pitch);
  p->format = format;
  p->capacity = static_cast<int>(bytes);
  // Zeroed, so that nothing from an earlier allocation shows through.
  p->pixels = bytes > 0 ? new uint8_t[static_cast<size_t>(bytes)]() : nullptr;
  return p;
}

PixmapRef TPixmap::CreateStatic(uint8_t* pixels, int width, int height, int pitch, int format) {
  if (!ValidFormat(format)) return nullptr;
  auto p = std::make_shared<TPixmap>();
  p->pixels = pixels;
  p->width = std::max(width, 0);
  p->height = std::max(height, 0);
  p->pitch = pitch;
  p->format = format;
  p->capacity = -1;
  return p;
}

PixmapRef TPixmap::Window(int x, int y, int w, int h) {
  // Clip the rectangle to this pixmap (in 64 bits: x + w may overflow).
  const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + std::max(w, 0), width);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + std::max(h, 0), height);
  const int cw = static_cast<int>(std::max<long long>(x1 - x0, 0));
  const int ch = static_cast<int>(std::max<long long>(y1 - y0, 0));
  uint8_t* at = (cw > 0 && ch > 0) ? PixelPtr(static_cast<int>(x0), static_cast<int>(y0)) : nullptr;
  auto win = CreateStatic(at, at ? cw : 0, at ? ch : 0, pitch, format);
  if (win) win->_source = weak_from_this().lock();
  return win;
}

PixmapRef TPixmap::Copy() {
  auto p = Create(width, height, format, 4);
  if (!p) return nullptr;
  const size_t row = static_cast<size_t>(width) * BytesPerPixel[format];
  for (int y = 0; y < height && row > 0; ++y)
    std::memcpy(p->pixels + static_cast<ptrdiff_t>(y) * p->pitch,
                pixels + static_cast<ptrdiff_t>(y) * pitch, row);
  return p;
}

int TPixmap::Paste(const PixmapRef& source, int x, int y) {
  if (!source || !source->pixels || !pixels || !ValidFormat(source->format) || !ValidFormat(format))
    return 0;
  // The part of the source that lands inside this pixmap.
  const long long dx0 = std::max<long long>(x, 0), dy0 = std::max<long long>(y, 0);
  const long long dx1 = std::min<long long>(static_cast<long long>(x) + source->width, width);
  const long long dy1 = std::min<long long>(static_cast<long long>(y) + source->height, height);
  if (dx1 <= dx0 || dy1 <= dy0) return 0;
  const int n = static_cast<int>(dx1 - dx0);

  // A source sharing memory with this pixmap is copied first, so that rows
  // are not overwritten before they are read.
  PixmapRef src = source;
  const uint8_t *sFirst, *sLast, *dFirst, *dLast;
  ByteSpan(*source, &sFirst, &sLast);
  ByteSpan(*this, &dFirst, &dLast);
  if (sFirst < dLast && dFirst < sLast) src = source->Copy();
  if (!src) return 0;

  for (long long dy = dy0; dy < dy1; ++dy) {
    const int sx = static_cast<int>(dx0 - x), sy = static_cast<int>(dy - y);
    ConvertRun(src->PixelPtr(sx, sy), src->format,
               PixelPtr(static_cast<int>(dx0), static_cast<int>(dy)), format, n);
  }
  return 0;
}

PixmapRef TPixmap::Convert(int newFormat) {
  auto p = Create(width, height, newFormat, 4);
  if (!p || !pixels || !ValidFormat(format)) return p;
  for (int y = 0; y < height; ++y)
    ConvertRun(PixelPtr(0, y), format, p->PixelPtr(0, y), newFormat, width);
  return p;
}

int TPixmap::ReadPixel(int x, int y) {
  const uint8_t* p = PixelPtr(x, y);
  return p ? ToArgb(Expand(p, format)) : 0;
}

int TPixmap::WritePixel(int x, int y, int argb) {
  uint8_t* p = PixelPtr(x, y);
  if (p) Pack(FromArgb(argb), p, format);
  return 0;
}

int TPixmap::ClearPixels(int argb) {
  if (!pixels || !ValidFormat(format) || width <= 0) return 0;
  const int bpp = BytesPerPixel[format];
  uint8_t one[4] = {0, 0, 0, 0};
  Pack(FromArgb(argb), one, format);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = PixelPtr(0, y);
    // Only the pixels themselves: a window's pitch spans memory it does not own.
    for (int x = 0; x < width; ++x) std::memcpy(row + x * bpp, one, static_cast<size_t>(bpp));
  }
  return 0;
}

PixmapRef FlipPixmapVertically(const PixmapRef& p) {
  if (!p) return nullptr;
  auto out = TPixmap::Create(p->width, p->height, p->format, 4);
  if (!out) return nullptr;
  for (int i = 0; i < p->height; ++i)
    out->Paste(p->Window(0, p->height - 1 - i, p->width, 1), 0, i);
  return out;
}

namespace {

// One axis of a bilinear sample: the lower pixel index and the weight of the
// next one. Positions before the first or at or past the last pixel clamp to
// the edge pixel with no interpolation.
struct Tap {
  int i;
  float f;
};

Tap SampleTap(int dst, int dstSize, int srcSize) {
  const float s =
      (static_cast<float>(dst) + 0.5f) * static_cast<float>(srcSize) / static_cast<float>(dstSize) -
      0.5f;
  if (!(s >= 0.0f)) return {0, 0.0f};
  if (s >= static_cast<float>(srcSize - 1)) return {srcSize - 1, 0.0f};
  const float fl = std::floor(s);
  return {FloatToInt(fl), s - fl};
}

}  // namespace

PixmapRef ResamplePixmap(const PixmapRef& p, int newWidth, int newHeight) {
  if (!p) return nullptr;
  auto out = TPixmap::Create(newWidth, newHeight, p->format, 4);
  if (!out || out->width == 0 || out->height == 0) return out;
  if (p->width <= 0 || p->height <= 0 || !p->pixels) return out;  // nothing to sample
  PixmapRef src = p->format == PixelFormatRGBA8888 ? p : p->Convert(PixelFormatRGBA8888);
  if (!src) return nullptr;
  auto rgba = p->format == PixelFormatRGBA8888
                  ? out
                  : TPixmap::Create(newWidth, newHeight, PixelFormatRGBA8888, 4);
  if (!rgba) return nullptr;

  for (int y = 0; y < rgba->height; ++y) {
    const Tap ty = SampleTap(y, rgba->height, src->height);
    const int y1 = std::min(ty.i + 1, src->height - 1);
    const uint8_t* row0 = src->PixelPtr(0, ty.i);
    const uint8_t* row1 = src->PixelPtr(0, y1);
    uint8_t* d = rgba->PixelPtr(0, y);
    for (int x = 0; x < rgba->width; ++x, d += 4) {
      const Tap tx = SampleTap(x, rgba->width, src->width);
      const int x1 = std::min(tx.i + 1, src->width - 1);
      for (int c = 0; c < 4; ++c) {
        const float a = row0[tx.i * 4 + c], b = row0[x1 * 4 + c];
        const float e = row1[tx.i * 4 + c], g = row1[x1 * 4 + c];
        const float top = a + (b - a) * tx.f;
        const float bottom = e + (g - e) * tx.f;
        d[c] = static_cast<uint8_t>(FloatToInt(top + (bottom - top) * ty.f));
      }
    }
  }
  if (rgba != out) out->Paste(rgba, 0, 0);
  return out;
}

PixmapRef ApplyMaskColor(const PixmapRef& p, int r, int g, int b) {
  if (!p) return nullptr;
  PixmapRef src = p->format == PixelFormatRGBA8888 ? p : p->Convert(PixelFormatRGBA8888);
  if (!src) return nullptr;
  auto out = TPixmap::Create(src->width, src->height, PixelFormatRGBA8888, 4);
  if (!out) return nullptr;
  auto isMask = [&](const uint8_t* q) { return q[0] == r && q[1] == g && q[2] == b; };
  for (int y = 0; y < src->height; ++y) {
    for (int x = 0; x < src->width; ++x) {
      const uint8_t* s = src->PixelPtr(x, y);
      uint8_t* d = out->PixelPtr(x, y);
      if (!isMask(s)) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        continue;
      }
      // A keyed pixel takes the average colour of its unkeyed neighbours, so
      // that filtering at the edge of the cut-out does not bleed the key in.
      int sum[3] = {0, 0, 0}, count = 0;
      for (int ny = y - 1; ny <= y + 1; ++ny)
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          const uint8_t* q = src->PixelPtr(nx, ny);
          if (!q || isMask(q)) continue;
          sum[0] += q[0], sum[1] += q[1], sum[2] += q[2], ++count;
        }
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(count ? sum[c] / count : 0);
      d[3] = 0;
    }
  }
  return out;
}

}  // namespace engine
