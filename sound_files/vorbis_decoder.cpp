// The one place stb_vorbis is compiled: Ogg Vorbis from memory. It is
// third-party C, built without our warnings.
#include <cmath>
#include <memory>
#include <vector>

#include "sound_files/sound_decoders.h"

// stb_vorbis builds its tables with M_PI, which it defines as a float when
// the C library has not: mingw-w64's leaves it out in standard C++, so that
// the Windows build decoded other samples. The same double everywhere.
#undef M_PI
#define M_PI 3.14159265358979323846
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_MAX_CHANNELS 16
#include <stb_vorbis.h>

namespace engine {
namespace {

// Everything the decoder allocates comes out of one block of this size, so
// that a hostile file (a setup header asking for huge codebooks) costs a
// reason, not the program's memory. Ordinary files need well under 1 MiB.
constexpr int kDecoderMemory = 16 << 20;

const char* Explain(int error) {
  switch (error) {
    case VORBIS_outofmem: return "needs more memory than a sound file may take";
    case VORBIS_feature_not_supported: return "uses floor type 0, which the decoder lacks";
    case VORBIS_too_many_channels: return "has more channels than the decoder takes";
    case VORBIS_unexpected_eof: return kSoundFileEndsEarly;
    case VORBIS_invalid_setup: return "a damaged setup header";
    case VORBIS_invalid_stream: return "a damaged audio packet";
    case VORBIS_missing_capture_pattern: return "an Ogg page is damaged";
    case VORBIS_invalid_stream_structure_version: return "an Ogg page of an unknown version";
    case VORBIS_continued_packet_flag_invalid: return "a damaged Ogg page flag";
    case VORBIS_incorrect_stream_serial_number: return "pages of another stream";
    case VORBIS_invalid_first_page: return "not a Vorbis stream";
    case VORBIS_bad_packet_type: return "a damaged header packet";
    case VORBIS_ogg_skeleton_not_supported: return "an Ogg stream of another kind";
    default: return "cannot be decoded";
  }
}

}  // namespace

bool IsOggSignature(const uint8_t* d, size_t size) {
  return size >= 4 && d[0] == 'O' && d[1] == 'g' && d[2] == 'g' && d[3] == 'S';
}

SoundRef DecodeVorbis(const uint8_t* data, size_t size, std::string& reason) {
  if (size > size_t(INT32_MAX)) {
    reason = "the file is larger than a sound file may be";
    return nullptr;
  }
  std::unique_ptr<char[]> memory(new char[kDecoderMemory]);
  const stb_vorbis_alloc alloc{memory.get(), kDecoderMemory};
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data, int(size), &error, &alloc);
  if (!v) {
    reason = Explain(error);
    return nullptr;
  }
  struct Closer {
    stb_vorbis* v;
    ~Closer() { stb_vorbis_close(v); }
  } closer{v};
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  reason = SoundShapeProblem(info.channels, int(info.sample_rate), 0);
  if (!reason.empty()) return nullptr;

  auto sound = CreateSound(0, info.channels, int(info.sample_rate), 0);
  std::vector<int16_t> chunk(size_t(4096 * info.channels));
  for (;;) {
    const int frames =
        stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk.data(), int(chunk.size()));
    if (frames <= 0) break;
    if (int64_t(sound->samples.size()) + int64_t(frames) * info.channels > kMaxSoundSamples) {
      reason = kSoundTooLong;
      return nullptr;
    }
    sound->samples.insert(sound->samples.end(), chunk.begin(),
                          chunk.begin() + frames * info.channels);
  }
  // The stream is whole only if its last page, the one that says so, was
  // reached, and if it gave every sample that page counts: a file cut short
  // just stops.
  error = stb_vorbis_get_error(v);
  if (error != VORBIS__no_error && error != VORBIS_need_more_data) {
    reason = Explain(error);
    return nullptr;
  }
  if (!(v->page_flag & PAGEFLAG_last_page) ||
      stb_vorbis_stream_length_in_samples(v) != sound->samples.size() / size_t(info.channels)) {
    reason = kSoundFileEndsEarly;
    return nullptr;
  }
  return sound;
}

}  // namespace engine
