// WAV files through libsndfile, read from memory by its virtual file calls.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "sound_files/sound_decoders.h"

namespace engine {
namespace {

struct Memory {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos = 0;
};

sf_count_t Length(void* user) { return static_cast<Memory*>(user)->size; }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto& m = *static_cast<Memory*>(user);
  const sf_count_t base = whence == SEEK_CUR ? m.pos : whence == SEEK_END ? m.size : 0;
  m.pos = std::clamp<sf_count_t>(base + offset, 0, m.size);
  return m.pos;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto& m = *static_cast<Memory*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, m.size - m.pos);
  std::memcpy(out, m.data + m.pos, size_t(n));
  m.pos += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Memory*>(user)->pos; }

uint32_t Word(const uint8_t* d, bool bigEndian) {
  return bigEndian ? uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3]
                   : uint32_t(d[3]) << 24 | uint32_t(d[2]) << 16 | uint32_t(d[1]) << 8 | d[0];
}

void PutWord(uint8_t* d, uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) d[bigEndian ? 3 - i : i] = uint8_t(value >> (8 * i));
}

// The file as libsndfile is shown it: the header, then only the chunks that
// say how the samples are laid out ("fmt ", "fact", RF64's "ds64") and the
// first "data" chunk, which ends it. The others (LIST, cue, smpl, bext, ...)
// hold nothing a sound uses, and a damaged one can send libsndfile's readers
// of them round for ever (a LIST entry 2^32 - 8 bytes long jumps back onto
// itself). Only the chunks' ids and lengths are read here; what is kept goes
// to libsndfile as it is. False when a kept chunk runs past the end.
// `unformatted`: a "data" chunk came with no "fmt " chunk before it.
bool KeepSampleChunks(const uint8_t* d, size_t size, std::vector<uint8_t>& kept,
                      bool& unformatted) {
  bool format = false;
  const bool big = d[3] == 'X', rf64 = std::memcmp(d, "RF64", 4) == 0;
  kept.assign(d, d + 12);
  size_t at = 12;
  while (size - at >= 8) {
    const uint8_t* chunk = d + at;
    uint64_t length = Word(chunk + 4, big);
    const size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) format = true;
    if (std::memcmp(chunk, "data", 4) == 0) {
      unformatted = !format;
      // A data chunk cut short goes as it is: libsndfile notes it (below).
      if (rf64 && length == 0xFFFFFFFF) length = size - body;
      kept.insert(kept.end(), chunk, d + body + std::min<uint64_t>(length, size - body));
      break;
    }
    const uint64_t padded = length + (length & 1);
    const bool wanted = std::memcmp(chunk, "fmt ", 4) == 0 || std::memcmp(chunk, "fact", 4) == 0 ||
                        std::memcmp(chunk, "ds64", 4) == 0;
    if (wanted) {
      if (length > size - body) return false;
      kept.insert(kept.end(), chunk, d + body + std::min<uint64_t>(padded, size - body));
    }
    if (padded > size - body) break;  // the rest is not chunks: no data chunk either
    at = body + size_t(padded);
  }
  if (!rf64) PutWord(kept.data() + 4, uint32_t(kept.size() - 8), big);
  return true;
}

int16_t FromFloat(float value) {
  if (!(value == value)) return 0;  // NaN
  return int16_t(std::clamp(std::floor(double(value) * 32768.0 + 0.5), -32768.0, 32767.0));
}

}  // namespace

bool IsWavSignature(const uint8_t* d, size_t size) {
  return size >= 12 &&
         (std::memcmp(d, "RIFF", 4) == 0 || std::memcmp(d, "RIFX", 4) == 0 ||
          std::memcmp(d, "RF64", 4) == 0) &&
         std::memcmp(d + 8, "WAVE", 4) == 0;
}

SoundRef DecodeWav(const uint8_t* data, size_t size, std::string& reason) {
  if (!IsWavSignature(data, size)) {
    reason = "not a WAV file";
    return nullptr;
  }
  std::vector<uint8_t> kept;
  bool unformatted = false;
  if (!KeepSampleChunks(data, size, kept, unformatted)) {
    reason = kSoundFileEndsEarly;
    return nullptr;
  }
  // libsndfile would say the data chunk is missing. (Without one either, it
  // says so, and rightly.)
  if (unformatted) {
    reason = "no 'fmt ' chunk before the samples (the chunk that says how they are laid out)";
    return nullptr;
  }
  Memory memory{kept.data(), sf_count_t(kept.size())};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) {
    // libsndfile calls a header without rate or length an internal error.
    const std::string why = sf_strerror(nullptr);
    reason = why.find("SF_INFO") != std::string::npos ? "a damaged format header" : why;
    return nullptr;
  }
  struct Closer {
    SNDFILE* file;
    ~Closer() { sf_close(file); }
  } closer{file};

  // A data chunk longer than what follows it: libsndfile plays what there
  // is and says so only in its log ("data : <declared> (should be <held>)").
  char log[4096] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  for (const char* line = std::strstr(log, "data : "); line;
       line = std::strstr(line + 1, "data : ")) {
    const char* end = std::strchr(line, '\n');
    if (std::string_view(line, end ? size_t(end - line) : std::strlen(line)).find("should be") !=
        std::string_view::npos) {
      reason = kSoundFileEndsEarly;
      return nullptr;
    }
  }
  const int type = info.format & SF_FORMAT_TYPEMASK;
  if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_RF64) {
    reason = "not a WAV file";
    return nullptr;
  }
  reason = SoundShapeProblem(info.channels, info.samplerate, info.frames);
  if (!reason.empty()) return nullptr;

  auto sound = CreateSound(info.frames, info.channels, info.samplerate, 0);
  if (!sound) {
    reason = kSoundTooLong;
    return nullptr;
  }
  const int sub = info.format & SF_FORMAT_SUBMASK;
  sf_count_t got = 0;
  if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE) {
    // Floats scaled and rounded here rather than in the library, so that
    // 1.0 is full scale whatever the loudest sample of the file is.
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> floats(size_t(kChunk * info.channels));
    while (got < info.frames) {
      const sf_count_t n = sf_readf_float(file, floats.data(), std::min(kChunk, info.frames - got));
      if (n <= 0) break;
      std::transform(floats.begin(), floats.begin() + n * info.channels,
                     sound->samples.begin() + got * info.channels, FromFloat);
      got += n;
    }
  } else {
    got = sf_readf_short(file, sound->samples.data(), info.frames);
  }
  if (got != info.frames) {
    reason = sf_error(file) ? sf_strerror(file) : kSoundFileEndsEarly;
    return nullptr;
  }
  return sound;
}

}  // namespace engine
