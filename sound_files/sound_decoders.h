// The decoders behind the sound file loader, each from the whole file in
// memory. Null with a reason (without the format's name) when the file
// cannot be decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/sound.h"

namespace engine {

bool IsWavSignature(const uint8_t* data, size_t size);
bool IsOggSignature(const uint8_t* data, size_t size);

SoundRef DecodeWav(const uint8_t* data, size_t size, std::string& reason);
SoundRef DecodeVorbis(const uint8_t* data, size_t size, std::string& reason);

// The reasons both give for a file cut short and for a sound too long.
inline constexpr const char* kSoundFileEndsEarly = "the file ends early";
inline constexpr const char* kSoundTooLong = "longer than a sound may be";
// A sound's shape, checked the same way for both: "" when it may be loaded.
std::string SoundShapeProblem(int channels, int rate, int64_t frames);

}  // namespace engine
