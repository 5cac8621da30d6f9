/*
 * Checks a picture's size against the limits and makes the pixmap a decoder writes into, with the
 * reason when either step fails.
 */
#include "image_files/image_pixmap.h"

#include "image_files/image_limits.h"

namespace engine {

bool ImageSizeAllowed(int64_t width, int64_t height, std::string& reason) {
  if (width <= 0 || height <= 0) {
    reason = "a size of " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  // The side checks come first, so the product cannot overflow: 8192 x 8192 x 4 is exactly the 256
  // MiB allowed, while 8192 x 8193 is refused.
  if (width > kMaxImageSide || height > kMaxImageSide || width * height * 4 > kMaxImageBytes) {
    reason = std::to_string(width) + " x " + std::to_string(height) +
             " pixels is more than an image may have";
    return false;
  }
  return true;
}

PixmapRef NewImagePixmap(int width, int height, bool alpha, std::string& reason) {
  if (!ImageSizeAllowed(width, height, reason)) return nullptr;
  auto pixmap = TPixmap::Create(width, height, alpha ? PixelFormatRGBA8888 : PixelFormatRGB888, 4);
  if (!pixmap) reason = "no memory for the pixels";
  return pixmap;
}

}  // namespace engine
