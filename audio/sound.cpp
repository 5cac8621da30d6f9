#include "audio/sound.h"

#include "io/bank.h"
#include "io/file_stream.h"
#include "io/io_error.h"

namespace engine {
namespace {

std::shared_ptr<TSoundLoader>& Loaders() {
  static std::shared_ptr<TSoundLoader> head;  // newest first
  return head;
}

// Asks each loader in turn, each from the same start; the first reason given
// is the one told when none gives a sound.
SoundRef LoadFromStream(TStream& stream, std::string_view name, int flags) {
  const int64_t start = stream.Pos();
  std::string firstReason;
  for (auto loader = Loaders(); loader; loader = loader->_succ) {
    stream.Seek(start);
    std::string reason;
    if (auto sound = loader->LoadSound(stream, reason)) {
      sound->flags = flags;
      ClearIOError();
      return sound;
    }
    if (firstReason.empty()) firstReason = reason;
  }
  NoteIOError("load", name,
              firstReason.empty() ? "not a sound in a format the loaders read" : firstReason);
  return nullptr;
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

void AddSoundLoader(const std::shared_ptr<TSoundLoader>& loader) {
  if (!loader) return;
  // A loader already in the chain stays where it is: linking it again would
  // close the chain into a loop.
  for (auto l = Loaders(); l; l = l->_succ)
    if (l == loader) return;
  loader->_succ = Loaders();
  Loaders() = loader;
}

void ResetSoundLoadersForTests() { Loaders() = nullptr; }

SoundRef LoadSound(const ObjectRef& source, int flags) {
  if (!source) {
    NoteIOError("load", "", "no source");
    return nullptr;
  }
  if (auto stream = std::dynamic_pointer_cast<TStream>(source))
    return LoadFromStream(*stream, "<stream>", flags);
  if (auto bank = std::dynamic_pointer_cast<TBank>(source))
    return LoadFromStream(*CreateBankStream(bank), "<bank>", flags);
  NoteIOError("load", "<object>", "neither a stream, a bank nor a path");
  return nullptr;
}

SoundRef LoadSound(const std::string& path, int flags) {
  auto stream = ReadFile(path);
  if (!stream) return nullptr;  // ReadFile noted why
  return LoadFromStream(*stream, path, flags);
}

SoundRef LoadSound(const char* path, int flags) {
  if (!path) {
    NoteIOError("load", "", "no path");
    return nullptr;
  }
  return LoadSound(std::string(path), flags);
}

}  // namespace engine
