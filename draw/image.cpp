// TImage (pictures kept as pixmaps, one per frame, turned into driver texture
// frames on first draw and again after the graphics were reopened) and the
// image front end: grabbing and drawing pixmaps, loading, creating and
// drawing images, image handles and the module's image settings.
#include "draw/image.h"

#include <cmath>

#include "base/math.h"
#include "display/graphics.h"
#include "draw/flat2d.h"
#include "io/io_error.h"

namespace engine {
namespace {

// Settings for the whole module. The mask colour is copied into each image when it is created, so
// a later SetMaskColor leaves existing images as they are.
struct ImageModule {
  int defaultFlags = ImageFlagMask | ImageFlagFilter;  // used when a caller passes -1
  int autoCenterHandle = 0;
  int maskR = 0, maskG = 0, maskB = 0;
};

// ResetImagesForTests replaces this object by assignment rather than constructing a new one.
ImageModule& Images() {
  static ImageModule state;
  return state;
}

// Negative indexes are rejected before the cast to size_t. Create gives pixmaps, frames and seqs
// the same length, so this single check covers all three.
bool ValidIndex(const TImage& image, int index) {
  return index >= 0 && static_cast<size_t>(index) < image.pixmaps.size();
}

// Only -1 selects the default; any other value, 0 included, is used as given.
int ResolveFlags(int flags) { return flags == -1 ? Images().defaultFlags : flags; }

// x mod m in [0, m) for m > 0.
long long FloorMod(long long x, long long m) {
  // The % operator truncates toward zero, so a negative remainder is shifted up. For example, x =
  // -45 and m = 32 give r = -13, which returns 19.
  const long long r = x % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// --- TImage -------------------------------------------------------------------

ImageFrameRef TImage::Frame(int index) {
  if (!ValidIndex(*this, index)) return nullptr;
  const size_t i = static_cast<size_t>(index);
  // A seqs entry of 0 marks "no frame". A frame built under an earlier graphics sequence fails
  // this test and is rebuilt from the pixmap.
  if (seqs[i] == GraphicsSeq()) return frames[i];
  // Reading with write = 0 keeps the cache that is being filled, and it also gives an empty frame
  // a blank pixmap.
  PixmapRef pixmap = Lock(index, 1, 0);
  frames[i] = CurrentDrawDriver
                  ? CurrentDrawDriver->CreateFrameFromPixmap(pixmap, flags | texture_hints)
                  : nullptr;
  // When creation fails, 0 is recorded, so the next draw tries again.
  seqs[i] = frames[i] ? GraphicsSeq() : 0;
  return frames[i];
}

PixmapRef TImage::Lock(int index, int read, int write) {
  if (!ValidIndex(*this, index)) return nullptr;
  const size_t i = static_cast<size_t>(index);
  // A write lock drops the cached frame at once, so the next Frame call uploads the pixels again.
  if (write != 0) {
    // The pixels may change: the texture is rebuilt on the next draw.
    seqs[i] = 0;
    frames[i] = nullptr;
  }
  if (!pixmaps[i]) pixmaps[i] = TPixmap::Create(width, height, PixelFormatRGBA8888, 4);
  return pixmaps[i];
}

int TImage::SetPixmap(int index, const PixmapRef& pixmap) {
  if (!ValidIndex(*this, index)) return 0;
  PixmapRef p = pixmap;
  // The mask colour is applied only to formats without alpha bits. The range test keeps the
  // AlphaBitsPerPixel lookup inside the table.
  if (p && (flags & ImageFlagMask) && p->format >= 0 && p->format <= PixelFormatRGBA8888 &&
      AlphaBitsPerPixel[p->format] == 0)
    p = ApplyMaskColor(p, mask_r, mask_g, mask_b);
  const size_t i = static_cast<size_t>(index);
  pixmaps[i] = p;
  seqs[i] = 0;
  frames[i] = nullptr;
  return 0;
}

ImageRef TImage::Create(int width, int height, int frames, int flags, int mask_r, int mask_g,
                        int mask_b) {
  auto image = std::make_shared<TImage>();
  // Negative sizes become 0. A frame count of zero or less leaves the vectors empty, so every
  // index is then invalid.
  image->width = width > 0 ? width : 0;
  image->height = height > 0 ? height : 0;
  image->flags = flags;
  image->mask_r = mask_r;
  image->mask_g = mask_g;
  image->mask_b = mask_b;
  const size_t n = frames > 0 ? static_cast<size_t>(frames) : 0;
  image->pixmaps.assign(n, nullptr);
  image->frames.assign(n, nullptr);
  image->seqs.assign(n, 0);
  return image;
}

ImageRef TImage::Load(const PixmapRef& pixmap, int flags, int mask_r, int mask_g, int mask_b) {
  if (!pixmap) return nullptr;
  auto image = Create(pixmap->width, pixmap->height, 1, flags, mask_r, mask_g, mask_b);
  image->SetPixmap(0, pixmap);
  return image;
}

ImageRef TImage::LoadAnim(const PixmapRef& strip, int cellWidth, int cellHeight, int first,
                          int count, int flags, int mask_r, int mask_g, int mask_b) {
  if (cellWidth <= 0 || cellHeight <= 0 || first < 0 || count <= 0 || !strip) return nullptr;
  const auto& p = strip;
  // Cells are counted row by row. For example, a 100x64 strip with 32x32 cells gives across = 3
  // and cells = 6; first = 4 with count = 2 takes the cells at (32,32) and (64,32).
  const long long across = p->width / cellWidth;
  const long long cells = across * (p->height / cellHeight);
  // Because count is at least 1, passing this test also guarantees that across is nonzero before
  // the modulo below.
  if (cells < static_cast<long long>(first) + count) return nullptr;
  auto image = Create(cellWidth, cellHeight, count, flags, mask_r, mask_g, mask_b);
  for (int i = 0; i < count; ++i) {
    const long long cell = static_cast<long long>(first) + i;
    const int x = static_cast<int>(cell % across) * cellWidth;
    const int y = static_cast<int>(cell / across) * cellHeight;
    // Each frame gets a copy of its cell rather than a window into the strip.
    image->SetPixmap(i, p->Window(x, y, cellWidth, cellHeight)->Copy());
  }
  return image;
}

// --- front end ------------------------------------------------------------------

PixmapRef GrabPixmap(int x, int y, int width, int height) {
  if (!ActiveDrawState()) return nullptr;
  return CurrentDrawDriver->GrabPixmap(x, y, width, height);
}

int DrawPixmap(const PixmapRef& pixmap, int x, int y) {
  if (!ActiveDrawState() || !pixmap) return 0;
  CurrentDrawDriver->DrawPixmap(pixmap, x, y);
  return 0;
}

ImageRef LoadImage(const PixmapRef& pixmap, int flags) {
  if (!pixmap) {
    // No path is known here, so the error is reported with an empty one.
    NoteIOError("load", "", "no source");
    return nullptr;
  }
  auto image =
      TImage::Load(pixmap, ResolveFlags(flags), Images().maskR, Images().maskG, Images().maskB);
  // Centring uses the new image's width and height.
  if (image && Images().autoCenterHandle) CenterImageHandle(image);
  return image;
}

ImageRef LoadAnimImage(const PixmapRef& strip, int cellWidth, int cellHeight, int first, int count,
                       int flags) {
  if (!strip) {
    NoteIOError("load", "", "no source");
    return nullptr;
  }
  auto image = TImage::LoadAnim(strip, cellWidth, cellHeight, first, count, ResolveFlags(flags),
                                Images().maskR, Images().maskG, Images().maskB);
  if (image && Images().autoCenterHandle) CenterImageHandle(image);
  return image;
}

ImageRef CreateImage(int width, int height, int frames, int flags) {
  // ImageFlagDynamic is always added here. No pixmap exists until the first Lock or draw.
  auto image = TImage::Create(width, height, frames, ResolveFlags(flags) | ImageFlagDynamic,
                              Images().maskR, Images().maskG, Images().maskB);
  if (Images().autoCenterHandle) CenterImageHandle(image);
  return image;
}

int GrabImage(const ImageRef& image, int x, int y, int frame) {
  if (!ActiveDrawState() || !image || !ValidIndex(*image, frame)) return 0;
  // The rectangle grabbed has the image's own size, and masking uses the module's current mask
  // colour rather than the colour stored in the image.
  PixmapRef p = CurrentDrawDriver->GrabPixmap(x, y, image->width, image->height);
  if (p && (image->flags & ImageFlagMask))
    p = ApplyMaskColor(p, Images().maskR, Images().maskG, Images().maskB);
  image->SetPixmap(frame, p);
  return 0;
}

int DrawImage(const ImageRef& image, float x, float y, int frame) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s || !image) return 0;
  ImageFrameRef f = image->Frame(frame);
  if (!f) return 0;
  const float hx = image->handle_x, hy = image->handle_y;
  const auto w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  // The quad starts at minus the handle, so the handle point lands at (x, y). For example, a 32x32
  // image with a centred handle drawn at (100,50) covers 84..116 by 34..66, before the origin is
  // added.
  f->Draw(-hx, -hy, -hx + w, -hy + h, x + s->origin_x, y + s->origin_y, 0, 0, w, h);
  return 0;
}

int DrawImageStretched(const ImageRef& image, float x, float y, float width, float height,
                       int frame) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s || !image) return 0;
  ImageFrameRef f = image->Frame(frame);
  if (!f) return 0;
  const float hx = image->handle_x, hy = image->handle_y;
  // The handle is not scaled with the size. For example, a handle of 16 with width 64 gives a quad
  // from -16 to 48.
  f->Draw(-hx, -hy, -hx + width, -hy + height, x + s->origin_x, y + s->origin_y, 0, 0,
          static_cast<float>(image->width), static_cast<float>(image->height));
  return 0;
}

int DrawImageRegion(const ImageRef& image, float x, float y, float width, float height, float sx,
                    float sy, float sw, float sh, float hx, float hy, int frame) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s || !image) return 0;
  ImageFrameRef f = image->Frame(frame);
  if (!f) return 0;
  // The handle is in source pixels; an empty source region has no scale to
  // carry it over, so it then anchors at the quad's corner.
  const float x0 = sw != 0 ? -hx * width / sw : 0.0f;
  const float y0 = sh != 0 ? -hy * height / sh : 0.0f;
  f->Draw(x0, y0, x0 + width, y0 + height, x + s->origin_x, y + s->origin_y, sx, sy, sw, sh);
  return 0;
}

int DrawImageTiled(const ImageRef& image, float x, float y, int frame) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s || !image || image->width <= 0 || image->height <= 0) return 0;
  ImageFrameRef f = image->Frame(frame);
  if (!f) return 0;
  // The tile's top-left corner, with the origin added and the handle taken off.
  const float px = x + s->origin_x - image->handle_x;
  const float py = y + s->origin_y - image->handle_y;
  // This keeps infinity and NaN away from floor and FloatToInt below.
  if (!std::isfinite(px) || !std::isfinite(py)) return 0;

  // Tiles are laid in display pixels, whatever the rotation and scale.
  const IdentityDriverTransform displayPixels;
  const long long w = image->width, h = image->height;
  const long long vx = s->viewport_x, vy = s->viewport_y;
  const long long vx1 = vx + s->viewport_w, vy1 = vy + s->viewport_h;
  const float flx = std::floor(px), fly = std::floor(py);
  // The fraction is added back to every tile, so the sub-pixel offset survives the integer tiling.
  const float fx = px - flx, fy = py - fly;
  // The first column and row: the copy that covers the viewport's left and
  // top edge, lined up with the tile at floor(px), floor(py).
  const long long sx0 = vx - FloorMod(vx - FloatToInt(flx), w);
  const long long sy0 = vy - FloorMod(vy - FloatToInt(fly), h);
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The values are long long so that tx + w cannot overflow near the viewport's far edges.
  for (long long ty = sy0; ty < vy1; ty += h)
    for (long long tx = sx0; tx < vx1; tx += w)
      f->Draw(0, 0, fw, fh, static_cast<float>(tx) + fx, static_cast<float>(ty) + fy, 0, 0, fw, fh);
  return 0;
}

int SetImageHandle(const ImageRef& image, float x, float y) {
  if (!image) return 0;
  image->handle_x = x;
  image->handle_y = y;
  return 0;
}

int CenterImageHandle(const ImageRef& image) {
  if (!image) return 0;
  image->handle_x = static_cast<float>(image->width) * 0.5f;
  image->handle_y = static_cast<float>(image->height) * 0.5f;
  return 0;
}

int SetAutoCenterHandle(int flag) {
  // This affects only images loaded or created after the call.
  Images().autoCenterHandle = flag;
  return 0;
}

int SetDefaultImageFlags(int flags) {
  // -1 is the "use the default" value, so it cannot itself become the default.
  if (flags != -1) Images().defaultFlags = flags;
  return 0;
}

int GetDefaultImageFlags() { return Images().defaultFlags; }

int SetMaskColor(int r, int g, int b) {
  Images().maskR = r;
  Images().maskG = g;
  Images().maskB = b;
  return 0;
}

int GetMaskColor(int* r, int* g, int* b) {
  // A null pointer simply skips that channel.
  if (r) *r = Images().maskR;
  if (g) *g = Images().maskG;
  if (b) *b = Images().maskB;
  return 0;
}

int ImageWidth(const ImageRef& image) { return image ? image->width : 0; }
int ImageHeight(const ImageRef& image) { return image ? image->height : 0; }

PixmapRef LockImage(const ImageRef& image, int frame, int read, int write) {
  return image ? image->Lock(frame, read, write) : nullptr;
}

// This returns 0 without touching the image; a write lock has already cleared the cached frame.
int UnlockImage(const ImageRef& image, int frame) { return 0; }

// This restores the default flags and mask colour and turns auto-centring off.
void ResetImagesForTests() { Images() = ImageModule(); }

}  // namespace engine
