// The engine's loader of sound files: WAV (PCM of 8, 16, 24 and 32 bits,
// 32 and 64-bit float, A-law, mu-law and ADPCM; in RIFF, RIFX and RF64
// containers) through libsndfile, and Ogg Vorbis through libvorbis. Mono
// and stereo, at any rate up to kMaxSoundRate; samples of more than 16 bits
// keep their top 16, floats are scaled so that 1.0 is full scale and clipped.
//
// Damaged files (cut short, a broken header or stream) and files beyond the
// limits (sound.h; more than two channels) are refused with a reason.
//
// The loader is the last one the sound loaders' chain asks; it joins it with
// the front ends that load (sound_loading.h), and a program with them.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/sound.h"

namespace engine {

// The largest sound file read.
inline constexpr int64_t kMaxSoundFileBytes = int64_t{256} << 20;

class TSoundFileLoader : public TSoundLoader {
public:
  SoundRef LoadSound(TStream& stream, std::string& reason) override;
};

}  // namespace engine
