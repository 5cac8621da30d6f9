// TSound: a sound's samples in memory, and the chain of sound loaders that
// make sounds of files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "io/stream.h"

namespace engine {

template <class Loader>
class TLoaderChain;  // io/loader_chain.h

enum SoundFlags : int {
  SoundFlagLoop = 1,  // plays from the start again when it reaches its end
};

class TSound;
using SoundRef = std::shared_ptr<TSound>;

// 16-bit samples, one or two to a frame (mono; or left, right), at `rate`
// frames a second. A sound is shared by every channel that plays it: change
// its samples only while none does.
class TSound : public TObject {
public:
  int rate = 0;
  int channels = 0;
  int flags = 0;
  std::vector<int16_t> samples;  // frame after frame

  int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
  // Its length in milliseconds at its own rate.
  int64_t Millis() const { return rate > 0 ? Frames() * 1000 / rate : 0; }
};

// The most a sound may hold, decoded: 256 MiB of samples (about 25 minutes of
// stereo at 44.1 kHz). Rates are 1 Hz to 768 kHz.
inline constexpr int64_t kMaxSoundSamples = int64_t{128} << 20;
inline constexpr int kMaxSoundRate = 768000;

// A silent sound of `frames` frames (channels 1 or 2) to fill in; null for
// sizes out of range.
SoundRef CreateSound(int64_t frames, int channels, int rate, int flags);

class TSoundLoader : public TObject {
public:
  std::shared_ptr<TSoundLoader> _succ;
  // The sound in the stream from its position, its flags still 0. Null when
  // the bytes are not in a format this loader reads (`reason` left empty),
  // or when they are but cannot be decoded (`reason` says why in a few words).
  virtual SoundRef LoadSound(TStream& stream, std::string& reason) = 0;
};

void AddSoundLoader(const std::shared_ptr<TSoundLoader>& loader);
// The chain of sound loaders, newest first, for the front ends that load
// through it (LoadSound: sound_files/sound_loading.h), which put the
// engine's own loader last.
TLoaderChain<TSoundLoader>& SoundLoaders();
void ResetSoundLoadersForTests();

}  // namespace engine
