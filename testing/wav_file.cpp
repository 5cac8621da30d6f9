/*
 * Writes interleaved 16-bit stereo samples to a PCM WAV file through libsndfile, the file a
 * scripted run's recorded sound goes to.
 */
#include "testing/wav_file.h"

#include <sndfile.h>

namespace engine::testing {

bool WriteStereoWav(const std::string& path, const std::vector<int16_t>& stereo, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // Each frame is one left and one right sample, so an odd last sample is dropped: 5 samples give
  // 2 frames.
  const sf_count_t frames = sf_count_t(stereo.size() / 2);
  const bool written = sf_writef_short(file, stereo.data(), frames) == frames;
  // The file is closed even after a short write; true only when every frame was written and the
  // close succeeded.
  return sf_close(file) == 0 && written;
}

}  // namespace engine::testing
