// Pixmaps from image files: the chain of loaders, newest first, that loading
// asks in turn for the picture until one gives it. The engine's own loader
// (image_files/) is asked last; it joins the program with the front ends
// that load (image_files/image_loading.h), so that a program that only ever
// makes its pictures carries no image decoder. A game may add loaders of its
// own for formats of its own.
#pragma once

#include <memory>
#include <string>

#include "base/object.h"
#include "draw/pixmap.h"
#include "io/stream.h"

namespace engine {

template <class Loader>
class TLoaderChain;  // io/loader_chain.h

class TPixmapLoader : public TObject {
public:
  std::shared_ptr<TPixmapLoader> _succ;
  // The picture in the stream from its position. Null when the bytes are not
  // in a format this loader reads (`reason` left empty), or when they are but
  // cannot be decoded (`reason` says why in a few words).
  virtual PixmapRef LoadPixmap(TStream& stream, std::string& reason) = 0;
};

void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader);

// The chain itself, for the front ends that load through it.
TLoaderChain<TPixmapLoader>& PixmapLoaders();

void ResetPixmapLoadersForTests();

}  // namespace engine
