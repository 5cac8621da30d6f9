// TImage: pictures kept as pixmaps, turned into driver texture frames on first
// draw (and again after the graphics were reopened), plus the image front end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "draw/pixmap.h"

namespace engine {

enum ImageFlags : int {
  ImageFlagMask = 1,
  ImageFlagFilter = 2,
  ImageFlagMipmap = 4,
  ImageFlagDynamic = 8,
  // May share a texture with other images of this flag: a driver that batches
  // (OpenGL ES 2.0) packs their unfiltered, unmipmapped frames into shared
  // textures, so that drawing them in turn is one batch. Drawn the same
  // either way. In an image's flags, or in its texture_hints (the fonts'
  // glyphs, whose flags stay as they are).
  ImageFlagSharedTexture = 64,
};

// A driver's picture of one frame.
class TImageFrame : public TObject {
public:
  virtual int Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy,
                   float sw, float sh) = 0;
};
using ImageFrameRef = std::shared_ptr<TImageFrame>;

class TImage;
using ImageRef = std::shared_ptr<TImage>;

class TImage : public TObject {
public:
  int width = 0, height = 0;
  int flags = 0;
  int mask_r = 0, mask_g = 0, mask_b = 0;
  float handle_x = 0, handle_y = 0;
  std::vector<PixmapRef> pixmaps;
  std::vector<ImageFrameRef> frames;
  std::vector<int> seqs;
  // Flags the driver gets beside `flags` when it makes the frames' textures
  // (ImageFlagSharedTexture), without being the image's own.
  int texture_hints = 0;

  // An empty first operation: the operations that follow keep their places
  // in the slot order that derived classes and drivers are written against.
  virtual int _pad() { return 0; }
  virtual ImageFrameRef Frame(int index);
  virtual PixmapRef Lock(int index, int read, int write);
  virtual int SetPixmap(int index, const PixmapRef& pixmap);
  static ImageRef Create(int width, int height, int frames, int flags, int mask_r, int mask_g,
                         int mask_b);
  static ImageRef Load(const PixmapRef& pixmap, int flags, int mask_r, int mask_g, int mask_b);
  static ImageRef LoadAnim(const PixmapRef& strip, int cellWidth, int cellHeight, int first,
                           int count, int flags, int mask_r, int mask_g, int mask_b);
};

// Front end (acts on the current drawing state; does nothing without one,
// and nothing for a null image).
PixmapRef GrabPixmap(int x, int y, int width, int height);
int DrawPixmap(const PixmapRef& pixmap, int x, int y);
// An image of a pixmap; null for none. The same of a stream, a bank or an
// image file: image_files/image_loading.h.
ImageRef LoadImage(const PixmapRef& pixmap, int flags);
// Cuts `count` cells of cellWidth x cellHeight, row by row from cell `first`,
// out of a pixmap strip into one image with a frame per cell.
ImageRef LoadAnimImage(const PixmapRef& strip, int cellWidth, int cellHeight, int first, int count,
                       int flags);
ImageRef CreateImage(int width, int height, int frames, int flags);
int GrabImage(const ImageRef& image, int x, int y, int frame);
int DrawImage(const ImageRef& image, float x, float y, int frame);
int DrawImageStretched(const ImageRef& image, float x, float y, float width, float height,
                       int frame);
int DrawImageRegion(const ImageRef& image, float x, float y, float width, float height, float sx,
                    float sy, float sw, float sh, float hx, float hy, int frame);
int DrawImageTiled(const ImageRef& image, float x, float y, int frame);
int SetImageHandle(const ImageRef& image, float x, float y);
int CenterImageHandle(const ImageRef& image);
int SetAutoCenterHandle(int flag);
int SetDefaultImageFlags(int flags);
int GetDefaultImageFlags();
int SetMaskColor(int r, int g, int b);
int GetMaskColor(int* r, int* g, int* b);
int ImageWidth(const ImageRef& image);
int ImageHeight(const ImageRef& image);
PixmapRef LockImage(const ImageRef& image, int frame, int read, int write);
int UnlockImage(const ImageRef& image, int frame);

// Puts the image settings (default flags, auto-centring, mask colour) back
// to their start values (tests).
void ResetImagesForTests();

}  // namespace engine
