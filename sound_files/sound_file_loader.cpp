/*
 * Reads the first twelve bytes of the stream to choose WAV or Ogg Vorbis by signature, then reads
 * everything from the same start into memory and hands it to that format's decoder, putting the
 * format's name before any reason the decoder gives.
 */
#include "sound_files/sound_file_loader.h"

#include <vector>

#include "sound_files/sound_decoders.h"

namespace engine {

// Channels are checked first, then the rate, then the length; the frame limit is divided by the
// channel count so that frames times channels never exceeds kMaxSoundSamples.
std::string SoundShapeProblem(int channels, int rate, int64_t frames) {
  if (channels < 1 || channels > 2)
    return "has " + std::to_string(channels) + " channels (a sound has one or two)";
  if (rate < 1 || rate > kMaxSoundRate) return "a rate of " + std::to_string(rate) + " Hz";
  if (frames < 0 || frames > kMaxSoundSamples / channels) return kSoundTooLong;
  return "";
}

SoundRef TSoundFileLoader::LoadSound(TStream& stream, std::string& reason) {
  uint8_t head[12] = {};
  const int64_t start = stream.Pos();
  const auto got = size_t(stream.Read(head, sizeof head));
  const bool wav = IsWavSignature(head, got), ogg = IsOggSignature(head, got);
  // The reason is left untouched here, so the chain may go on to ask another loader.
  if (!wav && !ogg) return nullptr;  // not ours
  const char* name = wav ? "WAV" : "Ogg Vorbis";

  const int64_t left = stream.Size() - start;
  if (left > kMaxSoundFileBytes) {
    reason = std::string(name) + ": the file is larger than a sound file may be";
    return nullptr;
  }
  std::vector<uint8_t> bytes(size_t(left > 0 ? left : 0));
  // The signature read moved the position, so it returns to the start; a short read shrinks the
  // buffer to what was actually read.
  stream.Seek(start);
  bytes.resize(size_t(stream.Read(bytes.data(), int64_t(bytes.size()))));

  std::string why;
  SoundRef sound = wav ? DecodeWav(bytes.data(), bytes.size(), why)
                       : DecodeVorbis(bytes.data(), bytes.size(), why);
  if (!sound) reason = std::string(name) + ": " + why;
  return sound;
}

}  // namespace engine
