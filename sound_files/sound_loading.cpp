#include "sound_files/sound_loading.h"

#include "io/io_error.h"
#include "io/loader_chain.h"
#include "sound_files/sound_file_loader.h"

namespace engine {
namespace {

// The engine's loader, asked after the chain's.
TSoundLoader* EngineLoader() {
  static TSoundFileLoader loader;
  return &loader;
}

// One loader asked; the flags are the caller's, whoever loads the sound.
auto LoadWith(int flags) {
  return [flags](TSoundLoader& loader, TStream& stream, std::string& reason) {
    SoundRef sound = loader.LoadSound(stream, reason);
    if (sound) sound->flags = flags;
    return sound;
  };
}

}  // namespace

SoundRef LoadSound(const ObjectRef& source, int flags) {
  return SoundLoaders().LoadFromSource(source, "neither a stream, a bank nor a path",
                                       LoadWith(flags), EngineLoader());
}

SoundRef LoadSound(const std::string& path, int flags) {
  return SoundLoaders().LoadFromFile(path, LoadWith(flags), EngineLoader());
}

SoundRef LoadSound(const char* path, int flags) {
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadSound(std::string(path), flags);
}

}  // namespace engine
