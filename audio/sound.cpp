#include "audio/sound.h"

#include "io/io_error.h"
#include "io/loader_chain.h"

namespace engine {
namespace {

TLoaderChain<TSoundLoader>& Loaders() {
  static TLoaderChain<TSoundLoader> chain("not a sound in a format the loaders read");
  return chain;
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

SoundRef CreateSound(int64_t frames, int channels, int rate, int flags) {
  if (frames < 0 || channels < 1 || channels > 2 || rate < 1 || rate > kMaxSoundRate ||
      frames * channels > kMaxSoundSamples)
    return nullptr;
  auto sound = std::make_shared<TSound>();
  sound->rate = rate;
  sound->channels = channels;
  sound->flags = flags;
  sound->samples.assign(size_t(frames * channels), 0);
  return sound;
}

void AddSoundLoader(const std::shared_ptr<TSoundLoader>& loader) { Loaders().Add(loader); }

void ResetSoundLoadersForTests() { Loaders().Reset(); }

SoundRef LoadSound(const ObjectRef& source, int flags) {
  return Loaders().LoadFromSource(source, "neither a stream, a bank nor a path", LoadWith(flags));
}

SoundRef LoadSound(const std::string& path, int flags) {
  return Loaders().LoadFromFile(path, LoadWith(flags));
}

SoundRef LoadSound(const char* path, int flags) {
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadSound(std::string(path), flags);
}

}  // namespace engine
