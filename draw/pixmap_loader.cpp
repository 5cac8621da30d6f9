#include "draw/pixmap_loader.h"

#include "io/io_error.h"
#include "io/loader_chain.h"

namespace engine {
namespace {

TLoaderChain<TPixmapLoader>& Loaders() {
  static TLoaderChain<TPixmapLoader> chain("not a picture in a format the loaders read");
  return chain;
}

PixmapRef Load(TPixmapLoader& loader, TStream& stream, std::string& reason) {
  return loader.LoadPixmap(stream, reason);
}

}  // namespace

void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader) { Loaders().Add(loader); }

void ResetPixmapLoadersForTests() { Loaders().Reset(); }

PixmapRef LoadPixmap(const ObjectRef& source) {
  if (auto pixmap = std::dynamic_pointer_cast<TPixmap>(source)) return pixmap;
  return Loaders().LoadFromSource(source, "neither a pixmap, a stream, a bank nor a path", Load);
}

PixmapRef LoadPixmap(const std::string& path) { return Loaders().LoadFromFile(path, Load); }

PixmapRef LoadPixmap(const char* path) {
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadPixmap(std::string(path));
}

}  // namespace engine
