#include "font_files/font_loading.h"

#include <string_view>

#include "font_files/font_file_loader.h"
#include "io/bank.h"
#include "io/file_stream.h"
#include "io/io_error.h"
#include "io/stream.h"

namespace engine {
namespace {

// The loaders' chain, then the engine's loader.
ImageFontRef Load(const ObjectRef& source, std::string_view name, int size, int style) {
  static TFontFileLoader engineLoader;
  return LoadImageFontFromLoaders(source, name, size, style, &engineLoader);
}

}  // namespace

ImageFontRef LoadImageFont(const ObjectRef& source, int size, int style) {
  // Every source goes to the loaders, even none: a game's own loader may
  // make a font of its own from nothing.
  std::string_view name = "<object>";
  if (!source)
    name = "<no source>";
  else if (std::dynamic_pointer_cast<TStream>(source))
    name = "<stream>";
  else if (std::dynamic_pointer_cast<TBank>(source))
    name = "<bank>";
  return Load(source, name, size, style);
}

ImageFontRef LoadImageFont(const std::string& path, int size, int style) {
  auto stream = ReadFile(path);
  if (!stream) return nullptr;  // ReadFile noted why
  return Load(stream, path, size, style);
}

ImageFontRef LoadImageFont(const char* path, int size, int style) {
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadImageFont(std::string(path), size, style);
}

}  // namespace engine
