// What the OpenGL drawing drivers share that is not OpenGL: colour bytes, the
// outline of an oval, the pixmap a texture is filled from, the clipping of
// pixmap transfers to the display, and the list of texture names waiting to
// be deleted. Each driver makes its own OpenGL calls around these, so that
// both turn the same calls into the same vertices, texels and rectangles.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "draw/pixmap.h"

namespace engine {

// A colour channel as a byte: below 0 is 0, above 255 is 255.
inline uint8_t ChannelByte(int c) { return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); }
// An alpha as a byte: above 1 is 255; below 0, and NaN, are 0.
uint8_t AlphaByte(float alpha);

// The outline an oval in the box (x0, y0)-(x1, y1) is drawn as: `segments`
// points (at least 12, a multiple of 4, at most kMaxOvalSegments) on the
// ellipse, the first at the right, going anticlockwise on the screen.
struct OvalOutline {
  float cx = 0, cy = 0, rx = 0, ry = 0;
  int segments = 0;
  static OvalOutline Of(float x0, float y0, float x1, float y1);
  void Point(int i, float* x, float* y) const;
};
// Far beyond any display: keeps a huge or infinite oval from turning into
// billions of vertices.
constexpr int kMaxOvalSegments = 1 << 16;

// The pixmap a texture for `picture` is filled from, and the texture's size
// *tw x *th: the picture's size as the driver's `fit` makes it (powers of two
// that the driver can hold). The pixmap is the picture in RGBA8888, shrunk to
// fit when the texture cannot hold it, and when the texture is larger, its
// last column, row and corner repeated once beyond it, so that linear
// filtering at its edge never mixes in the undefined rest. *w, *h: the
// picture's size in the texture. Null for a null or empty picture, or when
// memory runs out.
using FitTexture = void (*)(int* w, int* h);
PixmapRef TextureSourcePixmap(const PixmapRef& picture, FitTexture fit, int* tw, int* th, int* w,
                              int* h);
// The smallest power of two >= n; 1 for n <= 1, and 2^30 for n beyond it.
int NextPowerOfTwo(int n);

// The part of the rectangle (x, y, width, height) that lies on the current
// display: false when none does.
struct DisplayClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // display pixels, y down, x1/y1 excluded
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};
bool ClipToDisplay(int x, int y, int width, int height, DisplayClip* clip);

// For drawing a pixmap with its top-left at (x, y): the pixmap in RGBA8888
// and, in *clip, the part of the display it covers. Null when it covers none
// (or is null or empty).
PixmapRef PixmapOnDisplay(const PixmapRef& pixmap, int x, int y, DisplayClip* clip);

// Reads a rectangle of the display (y down) as an RGBA8888 pixmap, top row
// first, through `readRows`, which reads the clipped part as OpenGL does
// (rows bottom first, tightly packed RGBA) into `out`. Parts outside the
// display read as 0.
using ReadDisplayRows = std::function<void(const DisplayClip& clip, void* out)>;
PixmapRef GrabDisplayPixmap(int x, int y, int width, int height, const ReadDisplayRows& readRows);

// Texture names are never deleted when a frame is released: frames die
// whenever their last reference goes, which may be at any point of the frame.
// Their names wait here and are deleted at the next texture allocation of the
// same graphics sequence (a reopened display has a new context, and the old
// names died with the old one).
class TextureDeletions {
public:
  // Queues a name, unless it belongs to an older graphics sequence.
  void Queue(unsigned name, int seq);
  // The names to delete now, in the current sequence; empties the list.
  std::vector<unsigned> Take();
  int Count() const { return static_cast<int>(names_.size()); }
  void Clear();

private:
  std::vector<unsigned> names_;
  int seq_ = 0;  // the graphics sequence the names belong to
};

}  // namespace engine
