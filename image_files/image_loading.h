// Pictures from a stream, a bank or an image file: the pixmap, an image of
// it, or an animation's frames cut from it. The loaders that game code adds
// (draw/pixmap_loader.h) are asked first, newest first, then the engine's
// image file loader (PNG, JPEG, BMP, TGA: image_file_loader.h). That loader
// and its decoders join a program with these calls: a program that never
// calls them carries none.
#pragma once

#include <string>

#include "base/object.h"
#include "draw/image.h"
#include "draw/pixmap.h"

namespace engine {

// A pixmap of a source: a pixmap is itself; a stream gives the picture from
// its position, a bank the picture it holds, a path the picture file there.
// Null when there is none, and LastIOError() says why in one line, such as
// "cannot load 'ball.png' (PNG: IDAT: CRC error)".
PixmapRef LoadPixmap(const ObjectRef& source);
PixmapRef LoadPixmap(const char* path);
PixmapRef LoadPixmap(const std::string& path);

// An image of what LoadPixmap gives; null when it gives no pixmap
// (LastIOError() says why).
ImageRef LoadImage(const ObjectRef& source, int flags);
ImageRef LoadImage(const char* path, int flags);
ImageRef LoadImage(const std::string& path, int flags);
// Cuts `count` cells of cellWidth x cellHeight, row by row from cell `first`,
// out of what LoadPixmap gives into one image with a frame per cell.
ImageRef LoadAnimImage(const ObjectRef& source, int cellWidth, int cellHeight, int first, int count,
                       int flags);
ImageRef LoadAnimImage(const char* path, int cellWidth, int cellHeight, int first, int count,
                       int flags);
ImageRef LoadAnimImage(const std::string& path, int cellWidth, int cellHeight, int first, int count,
                       int flags);

}  // namespace engine
