// WAV files of recorded sound for scripted runs: 16-bit stereo, written by
// libsndfile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// Writes interleaved left/right samples at `rate` frames a second; false
// when the file cannot be made or written.
bool WriteStereoWav(const std::string& path, const std::vector<int16_t>& stereo, int rate);

}  // namespace engine::testing
