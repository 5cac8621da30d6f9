#include "draw/pixmap_loader.h"

#include "io/bank.h"
#include "io/file_stream.h"
#include "io/io_error.h"

namespace engine {
namespace {

std::shared_ptr<TPixmapLoader>& Loaders() {
  static std::shared_ptr<TPixmapLoader> head;  // newest first
  return head;
}

// Asks each loader in turn, each from the same start; the first reason given
// is the one told when none gives a picture.
PixmapRef LoadFromStream(TStream& stream, std::string_view name) {
  const int64_t start = stream.Pos();
  std::string firstReason;
  for (auto loader = Loaders(); loader; loader = loader->_succ) {
    stream.Seek(start);
    std::string reason;
    if (auto pixmap = loader->LoadPixmap(stream, reason)) {
      ClearIOError();
      return pixmap;
    }
    if (firstReason.empty()) firstReason = reason;
  }
  NoteIOError("load", name,
              firstReason.empty() ? "not a picture in a format the loaders read" : firstReason);
  return nullptr;
}

}  // namespace

void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader) {
  if (!loader) return;
  // A loader already in the chain stays where it is: linking it again would
  // close the chain into a loop.
  for (auto l = Loaders(); l; l = l->_succ)
    if (l == loader) return;
  loader->_succ = Loaders();
  Loaders() = loader;
}

void ResetPixmapLoadersForTests() { Loaders() = nullptr; }

PixmapRef LoadPixmap(const ObjectRef& source) {
  if (!source) {
    NoteIOError("load", "", "no source");
    return nullptr;
  }
  if (auto pixmap = std::dynamic_pointer_cast<TPixmap>(source)) return pixmap;
  if (auto stream = std::dynamic_pointer_cast<TStream>(source))
    return LoadFromStream(*stream, "<stream>");
  if (auto bank = std::dynamic_pointer_cast<TBank>(source))
    return LoadFromStream(*CreateBankStream(bank), "<bank>");
  NoteIOError("load", "<object>", "neither a pixmap, a stream, a bank nor a path");
  return nullptr;
}

PixmapRef LoadPixmap(const std::string& path) {
  auto stream = ReadFile(path);
  if (!stream) return nullptr;  // ReadFile noted why
  return LoadFromStream(*stream, path);
}

PixmapRef LoadPixmap(const char* path) {
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadPixmap(std::string(path));
}

}  // namespace engine
