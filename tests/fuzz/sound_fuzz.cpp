// Fuzz target: the sound file loader on bytes of one format. The format's
// signature is written over the input's first bytes ("RIFF....WAVE" keeps
// the input's length field), so that every run goes through that format's
// decoder. The loader must give a sound of the shape it says or refuse with
// a reason; anything else (a crash, a sanitizer report) is a finding.
#include <cstdint>
#include <string>
#include <vector>

#include "io/stream.h"
#include "sound_files/sound_file_loader.h"

namespace {

#if defined(FUZZ_FORMAT_WAV)
// Byte positions and values: "RIFF" at 0, "WAVE" at 8.
const std::vector<std::pair<size_t, uint8_t>> kSignature = {
    {0, 'R'}, {1, 'I'}, {2, 'F'}, {3, 'F'}, {8, 'W'}, {9, 'A'}, {10, 'V'}, {11, 'E'}};
#else
const std::vector<std::pair<size_t, uint8_t>> kSignature = {{0, 'O'}, {1, 'g'}, {2, 'g'}, {3, 'S'}};
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (const auto& [at, value] : kSignature)
    if (at < bytes.size()) bytes[at] = value;
  auto stream = engine::CreateMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()));
  engine::TSoundFileLoader loader;
  std::string reason;
  if (auto sound = loader.LoadSound(*stream, reason)) {
    // Every frame of the sound is there to read.
    if (sound->channels < 1 || sound->channels > 2 || sound->rate < 1) __builtin_trap();
    volatile int64_t sum = 0;
    for (int16_t sample : sound->samples) sum = sum + sample;
  } else if (reason.empty() && bytes.size() >= 12) {
    __builtin_trap();  // a file of its format refused without a reason
  }
  return 0;
}
