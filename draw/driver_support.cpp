// What the OpenGL drawing drivers share that is not OpenGL (see
// driver_support.h).
#include "draw/driver_support.h"

#include <algorithm>
#include <cmath>

#include "base/math.h"
#include "display/graphics.h"

namespace engine {

uint8_t AlphaByte(float alpha) {
  if (alpha > 1.0f) alpha = 1.0f;
  if (!(alpha >= 0.0f)) alpha = 0.0f;  // negative or NaN
  return static_cast<uint8_t>(FloatToInt(alpha * 255.0f));
}

OvalOutline OvalOutline::Of(float x0, float y0, float x1, float y1) {
  OvalOutline o;
  o.rx = (x1 - x0) * 0.5f;
  o.ry = (y1 - y0) * 0.5f;
  int n = FloatToInt(std::fabs(o.rx) + std::fabs(o.ry));
  if (n < 12) n = 12;
  if (n > kMaxOvalSegments) n = kMaxOvalSegments;
  o.segments = n & ~3;  // a multiple of 4
  o.cx = x0 + o.rx;
  o.cy = y0 + o.ry;
  return o;
}

void OvalOutline::Point(int i, float* x, float* y) const {
  const double theta = i * 360.0 / segments;
  *x = static_cast<float>(cx + rx * CosDeg(theta));
  *y = static_cast<float>(cy - ry * SinDeg(theta));
}

int NextPowerOfTwo(int n) {
  if (n <= 1) return 1;
  if (n > (1 << 30)) return 1 << 30;
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

PixmapRef TextureSourcePixmap(const PixmapRef& picture, FitTexture fit, int* textureWidth,
                              int* textureHeight, int* w, int* h) {
  PixmapRef src = picture;
  if (!src || src->width <= 0 || src->height <= 0 || !src->pixels) return nullptr;
  int tw = src->width, th = src->height;
  fit(&tw, &th);
  *textureWidth = tw;
  *textureHeight = th;
  *w = std::min(src->width, tw);
  *h = std::min(src->height, th);
  // Only when OpenGL cannot hold a texture as large as the picture.
  if (*w != src->width || *h != src->height) src = ResamplePixmap(src, *w, *h);
  if (!src) return nullptr;
  if (*w == tw && *h == th)
    return src->format == PixelFormatRGBA8888 ? src : src->Convert(PixelFormatRGBA8888);
  PixmapRef tex = TPixmap::Create(tw, th, PixelFormatRGBA8888, 4);
  if (!tex) return nullptr;
  tex->Paste(src, 0, 0);
  if (*w < tw) tex->Paste(src->Window(*w - 1, 0, 1, *h), *w, 0);
  if (*h < th) {
    tex->Paste(src->Window(0, *h - 1, *w, 1), 0, *h);
    if (*w < tw) tex->Paste(src->Window(*w - 1, *h - 1, 1, 1), *w, *h);
  }
  return tex;
}

bool ClipToDisplay(int x, int y, int width, int height, DisplayClip* clip) {
  const long long dw = CurrentGraphicsWidth(), dh = CurrentGraphicsHeight();
  const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + width, dw);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + height, dh);
  if (x1 <= x0 || y1 <= y0) return false;
  *clip = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  return true;
}

PixmapRef PixmapOnDisplay(const PixmapRef& pixmap, int x, int y, DisplayClip* clip) {
  if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0 || !pixmap->pixels) return nullptr;
  if (!ClipToDisplay(x, y, pixmap->width, pixmap->height, clip)) return nullptr;
  return pixmap->format == PixelFormatRGBA8888 ? pixmap : pixmap->Convert(PixelFormatRGBA8888);
}

PixmapRef GrabDisplayPixmap(int x, int y, int width, int height, const ReadDisplayRows& readRows) {
  auto p = TPixmap::Create(width, height, PixelFormatRGBA8888, 4);
  if (!p) return nullptr;
  // Only the part of the rectangle on the display is read; the rest stays 0.
  DisplayClip clip;
  if (!ClipToDisplay(x, y, p->width, p->height, &clip)) return p;
  auto read = TPixmap::Create(clip.Width(), clip.Height(), PixelFormatRGBA8888, 4);
  if (!read) return nullptr;
  readRows(clip, read->pixels);
  // OpenGL's rows run upwards from the bottom of the display.
  PixmapRef top_first = FlipPixmapVertically(read);
  if (clip.Width() == p->width && clip.Height() == p->height) return top_first;
  p->Paste(top_first, clip.x0 - x, clip.y0 - y);
  return p;
}

void TextureDeletions::Queue(unsigned name, int seq) {
  if (seq != seq_) {
    // A name from an older sequence died with its context. A name from the
    // current one is kept even before this sequence's first allocation has
    // claimed the list, so that it is not lost to the live context.
    if (seq == 0 || seq != GraphicsSeq()) return;
    names_.clear();
    seq_ = seq;
  }
  if (names_.size() == names_.capacity()) names_.reserve(names_.size() + 10);
  names_.push_back(name);
}

std::vector<unsigned> TextureDeletions::Take() {
  std::vector<unsigned> names;
  if (seq_ == GraphicsSeq()) names.swap(names_);
  names_.clear();
  seq_ = GraphicsSeq();
  return names;
}

void TextureDeletions::Clear() {
  names_.clear();
  seq_ = 0;
}

}  // namespace engine
