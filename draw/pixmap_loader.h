// Pixmaps from image files. Loaders form a chain, newest first; loading asks
// each in turn for the picture until one gives it. The engine's own loaders
// (image_files/) join the chain at start-up; a game may add its own for a
// format of its own.
#pragma once

#include <memory>
#include <string>

#include "base/object.h"
#include "draw/pixmap.h"
#include "io/stream.h"

namespace engine {

class TPixmapLoader : public TObject {
public:
  std::shared_ptr<TPixmapLoader> _succ;
  // The picture in the stream from its position. Null when the bytes are not
  // in a format this loader reads (`reason` left empty), or when they are but
  // cannot be decoded (`reason` says why in a few words).
  virtual PixmapRef LoadPixmap(TStream& stream, std::string& reason) = 0;
};

void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader);

// A pixmap of a source: a pixmap is itself; a stream gives the picture from
// its position, a bank the picture it holds, a path the picture file there.
// Null when there is none, and LastIOError() says why in one line, such as
// "cannot load 'ball.png' (PNG: bad checksum in chunk IDAT)".
PixmapRef LoadPixmap(const ObjectRef& source);
PixmapRef LoadPixmap(const char* path);
PixmapRef LoadPixmap(const std::string& path);

void ResetPixmapLoadersForTests();

}  // namespace engine
