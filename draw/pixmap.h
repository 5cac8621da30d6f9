// TPixmap: a block of pixels in one of six formats, owned or shared.
#pragma once

#include <cstdint>
#include <memory>

#include "base/object.h"

namespace engine {

enum PixelFormat : int {
  PixelFormatI8 = 1,
  PixelFormatA8 = 2,
  PixelFormatBGR888 = 3,
  PixelFormatRGB888 = 4,
  PixelFormatBGRA8888 = 5,
  PixelFormatRGBA8888 = 6,
};

extern const int BytesPerPixel[7];
extern const int AlphaBitsPerPixel[7];

class TPixmap;
using PixmapRef = std::shared_ptr<TPixmap>;

class TPixmap : public TObject, public std::enable_shared_from_this<TPixmap> {
public:
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;
  int format = 0;
  int capacity = 0;   // bytes owned; -1 when the memory belongs to someone else
  ObjectRef _source;  // the object whose memory a window shares

  TPixmap() = default;
  TPixmap(const TPixmap&) = delete;  // the pixels have one owner
  TPixmap& operator=(const TPixmap&) = delete;
  // Frees the pixels when the pixmap owns them (capacity >= 0).
  ~TPixmap() override;

  // An empty first operation: the operations that follow keep their places
  // in the slot order that derived classes and drivers are written against.
  virtual int _pad() { return 0; }
  virtual uint8_t* PixelPtr(int x, int y);
  virtual PixmapRef Window(int x, int y, int w, int h);
  virtual PixmapRef Copy();
  virtual int Paste(const PixmapRef& source, int x, int y);
  virtual PixmapRef Convert(int newFormat);
  virtual int ReadPixel(int x, int y);
  virtual int WritePixel(int x, int y, int argb);
  static PixmapRef Create(int width, int height, int format, int align = 4);
  static PixmapRef CreateStatic(uint8_t* pixels, int width, int height, int pitch, int format);
  virtual int ClearPixels(int argb);
};

PixmapRef FlipPixmapVertically(const PixmapRef& p);
PixmapRef ResamplePixmap(const PixmapRef& p, int newWidth, int newHeight);
PixmapRef ApplyMaskColor(const PixmapRef& p, int r, int g, int b);

}  // namespace engine
