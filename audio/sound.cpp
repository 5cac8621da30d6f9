/*
 * Makes silent sounds within the limits of audio/sound.h and holds the process's single chain of
 * sound loaders, built on first use.
 */
#include "audio/sound.h"

#include "io/loader_chain.h"

namespace engine {

SoundRef CreateSound(int64_t frames, int channels, int rate, int flags) {
  // Counted in samples: 1000 stereo frames are 2000; negative frames, other channel counts or
  // rates out of range give null.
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

TLoaderChain<TSoundLoader>& SoundLoaders() {
  // A function-local static, so every caller shares one chain.
  static TLoaderChain<TSoundLoader> chain("not a sound in a format the loaders read");
  return chain;
}

void AddSoundLoader(const std::shared_ptr<TSoundLoader>& loader) { SoundLoaders().Add(loader); }

void ResetSoundLoadersForTests() { SoundLoaders().Reset(); }

}  // namespace engine
