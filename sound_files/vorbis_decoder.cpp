// The one place stb_vorbis is compiled: Ogg Vorbis from memory. It is
// third-party C, built without our warnings.
#include <cmath>
#include <unordered_set>
#include <vector>

#include "base/decoder_memory.h"
#include "sound_files/sound_decoders.h"

// What stb_vorbis includes, first, so that the allocation macros below
// reach only its own calls.
// clang-format off
#include <assert.h>
#include <limits.h>
#include <malloc.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#if __has_include(<alloca.h>)
#include <alloca.h>
#endif
// clang-format on

// stb_vorbis builds its tables with M_PI, which it defines as a float when
// the C library has not: mingw-w64's leaves it out in standard C++, so that
// the Windows build decoded other samples. The same double everywhere.
#undef M_PI
#define M_PI 3.14159265358979323846
namespace engine::vorbis_memory {

// The blocks stb_vorbis holds during a decode. Some of its error paths drop
// a block they allocated; the decode gives back what is left when it ends.
thread_local std::unordered_set<void*>* held = nullptr;

void* Allocate(size_t size) {
  void* block = decoder_memory::Allocate(size);
  if (block && held) held->insert(block);
  return block;
}

void* Reallocate(void* block, size_t size) {
  void* moved = decoder_memory::Reallocate(block, size);
  if (moved && held) {
    held->erase(block);
    held->insert(moved);
  }
  return moved;
}

void Release(void* block) {
  if (held) held->erase(block);
  decoder_memory::Release(block);
}

// While one lives, this thread's decoder blocks are held, and given back at
// its end.
class Holder {
public:
  Holder() { held = &blocks_; }
  ~Holder() {
    held = nullptr;
    for (void* block : blocks_) decoder_memory::Release(block);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

private:
  std::unordered_set<void*> blocks_;
};

}  // namespace engine::vorbis_memory

// Its memory is counted against a budget (base/decoder_memory.h). (Not its
// own fixed-block mode: there a comment length of 2^32 - 1 wraps to a block
// of 0 bytes that it then writes past; with the C library's calls, a block
// of 0 bytes is a failure.)
#define malloc(size) engine::vorbis_memory::Allocate(size)
#define realloc(block, size) engine::vorbis_memory::Reallocate(block, size)
#define free(block) engine::vorbis_memory::Release(block)
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_MAX_CHANNELS 16
#include <stb_vorbis.h>
#undef malloc
#undef realloc
#undef free

namespace engine {
namespace {

// What the decoder may hold at once: its setup (codebooks, tables) and one
// frame's buffers. Ordinary files need well under 1 MiB.
constexpr int64_t kDecoderMemory = int64_t{32} << 20;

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
  decoder_memory::Budget budget(kDecoderMemory);
  vorbis_memory::Holder holder;  // after the decoder is closed, what it dropped
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data, int(size), &error, nullptr);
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
