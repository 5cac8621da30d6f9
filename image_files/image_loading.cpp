/*
 * Front ends that turn a source or a path into a pixmap, and from it an image or an animation's
 * frames. Every call goes through LoadPixmap: a source that is already a pixmap comes back as it
 * is, and anything else goes to the loader chain, with Load as the call made on each loader and
 * the engine's file loader handed over last. The image overloads add only a null check, so a
 * failed load gives null and notes no error of its own.
 */
#include "image_files/image_loading.h"

#include <memory>

#include "draw/pixmap_loader.h"
#include "image_files/image_file_loader.h"
#include "io/io_error.h"
#include "io/loader_chain.h"

namespace engine {
namespace {

// The engine's loader, asked after the chain's.
TPixmapLoader* EngineLoader() {
  // Built on first use, then one instance serves every load for the rest of the program, so the
  // pointer handed to the chain stays valid.
  static TImageFileLoader loader;
  return &loader;
}

PixmapRef Load(TPixmapLoader& loader, TStream& stream, std::string& reason) {
  return loader.LoadPixmap(stream, reason);
}

}  // namespace

PixmapRef LoadPixmap(const ObjectRef& source) {
  // The cast shares ownership of the same pixmap.
  if (auto pixmap = std::dynamic_pointer_cast<TPixmap>(source)) return pixmap;
  return PixmapLoaders().LoadFromSource(source, "neither a pixmap, a stream, a bank nor a path",
                                        Load, EngineLoader());
}

PixmapRef LoadPixmap(const std::string& path) {
  return PixmapLoaders().LoadFromFile(path, Load, EngineLoader());
}

PixmapRef LoadPixmap(const char* path) {
  // Building a std::string from a null pointer is undefined, so a null path is noted as an error
  // with an empty name instead.
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadPixmap(std::string(path));
}

ImageRef LoadImage(const ObjectRef& source, int flags) {
  auto pixmap = LoadPixmap(source);
  return pixmap ? LoadImage(pixmap, flags) : nullptr;
}

ImageRef LoadImage(const char* path, int flags) {
  auto pixmap = LoadPixmap(path);
  return pixmap ? LoadImage(pixmap, flags) : nullptr;
}

ImageRef LoadImage(const std::string& path, int flags) { return LoadImage(path.c_str(), flags); }

ImageRef LoadAnimImage(const ObjectRef& source, int cellWidth, int cellHeight, int first, int count,
                       int flags) {
  auto pixmap = LoadPixmap(source);
  return pixmap ? LoadAnimImage(pixmap, cellWidth, cellHeight, first, count, flags) : nullptr;
}

ImageRef LoadAnimImage(const char* path, int cellWidth, int cellHeight, int first, int count,
                       int flags) {
  auto pixmap = LoadPixmap(path);
  return pixmap ? LoadAnimImage(pixmap, cellWidth, cellHeight, first, count, flags) : nullptr;
}

ImageRef LoadAnimImage(const std::string& path, int cellWidth, int cellHeight, int first, int count,
                       int flags) {
  return LoadAnimImage(path.c_str(), cellWidth, cellHeight, first, count, flags);
}

}  // namespace engine
