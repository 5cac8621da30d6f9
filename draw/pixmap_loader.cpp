/*
 * Keeps a single chain of pixmap loaders, built on first use, which AddPixmapLoader adds to and
 * ResetPixmapLoadersForTests resets.
 */
#include "draw/pixmap_loader.h"

#include "io/loader_chain.h"

namespace engine {

TLoaderChain<TPixmapLoader>& PixmapLoaders() {
  static TLoaderChain<TPixmapLoader> chain("not a picture in a format the loaders read");
  return chain;
}

void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader) { PixmapLoaders().Add(loader); }

void ResetPixmapLoadersForTests() { PixmapLoaders().Reset(); }

}  // namespace engine
