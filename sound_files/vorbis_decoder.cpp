// Ogg Vorbis from memory through the reference decoder: libvorbisfile over
// libogg, compiled from the same source in every build.
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "sound_files/sound_decoders.h"

namespace engine {
namespace {

struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

size_t Read(void* out, size_t size, size_t count, void* user) {
  auto& m = *static_cast<Memory*>(user);
  if (size == 0) return 0;
  const size_t n = std::min(count, (m.size - m.pos) / size);
  std::memcpy(out, m.data + m.pos, n * size);
  m.pos += n * size;
  return n;
}

int Seek(void* user, ogg_int64_t offset, int whence) {
  auto& m = *static_cast<Memory*>(user);
  const ogg_int64_t base = whence == SEEK_CUR   ? ogg_int64_t(m.pos)
                           : whence == SEEK_END ? ogg_int64_t(m.size)
                                                : 0;
  if (offset < -base || offset > ogg_int64_t(m.size) - base) return -1;
  m.pos = size_t(base + offset);
  return 0;
}

long Tell(void* user) { return long(static_cast<Memory*>(user)->pos); }

const char* Explain(int error) {
  switch (error) {
    case OV_ENOTVORBIS: return "not a Vorbis stream";
    case OV_EVERSION: return "a Vorbis version the decoder does not know";
    case OV_EBADHEADER: return "a damaged header";
    case OV_HOLE: return "a page is missing or damaged";
    case OV_EBADLINK: return "a damaged link between streams";
    default: return "cannot be decoded";
  }
}

// Whether every logical stream in the file reaches its last page, the one
// flagged as the end: a file cut short stops without it. libogg finds the
// pages (and checks their sums). A sound file holds a stream or a few at a
// time; a file that keeps more open than kMaxOpenStreams is taken as one
// that never ends them, so that its pages cannot fill memory with serials.
bool EveryStreamEnds(const uint8_t* data, size_t size) {
  constexpr size_t kMaxOpenStreams = 256;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::set<long> open;
  constexpr size_t kPiece = 64 * 1024;
  for (size_t at = 0; open.size() <= kMaxOpenStreams;) {
    ogg_page page;
    const int got = ogg_sync_pageout(&sync, &page);
    if (got > 0) {
      const long serial = long(ogg_page_serialno(&page));
      if (ogg_page_eos(&page))
        open.erase(serial);
      else
        open.insert(serial);
      continue;
    }
    if (got < 0) continue;  // bytes between pages, passed over
    if (at == size) break;
    const size_t piece = std::min(kPiece, size - at);
    char* buffer = ogg_sync_buffer(&sync, long(piece));
    if (!buffer) break;
    std::memcpy(buffer, data + at, piece);
    ogg_sync_wrote(&sync, long(piece));
    at += piece;
  }
  ogg_sync_clear(&sync);
  return open.empty();
}

// Whether the file begins as a Vorbis stream does: its first page holds a
// Vorbis identification header.
bool BeginsAsVorbis(const uint8_t* data, size_t size) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  const size_t head = std::min<size_t>(size, 64 * 1024);
  bool vorbis = false;
  if (char* buffer = ogg_sync_buffer(&sync, long(head))) {
    std::memcpy(buffer, data, head);
    ogg_sync_wrote(&sync, long(head));
    ogg_page page;
    if (ogg_sync_pageout(&sync, &page) == 1) {
      ogg_stream_state stream;
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      ogg_packet packet;
      vorbis = ogg_stream_pagein(&stream, &page) == 0 &&
               ogg_stream_packetout(&stream, &packet) == 1 && vorbis_synthesis_idheader(&packet);
      ogg_stream_clear(&stream);
    }
  }
  ogg_sync_clear(&sync);
  return vorbis;
}

// A decoded value (nominally -1..1) as a 16-bit sample: rounded half up and
// clipped, the same way in every build. Not a number gives the lowest.
int16_t ToSample(float value) {
  const double v = std::floor(double(value) * 32768.0 + 0.5);
  return int16_t(v >= 32767.0 ? 32767.0 : v >= -32768.0 ? v : -32768.0);
}

}  // namespace

bool IsOggSignature(const uint8_t* d, size_t size) {
  return size >= 4 && d[0] == 'O' && d[1] == 'g' && d[2] == 'g' && d[3] == 'S';
}

SoundRef DecodeVorbis(const uint8_t* data, size_t size, std::string& reason) {
  Memory memory{data, size};
  OggVorbis_File file;
  const ov_callbacks calls{Read, Seek, nullptr, Tell};
  if (const int error = ov_open_callbacks(&memory, &file, nullptr, 0, calls); error < 0) {
    // Headers that stop with the file are not damaged, only cut short; and
    // a stream that begins as Vorbis and then fails is a damaged one.
    if (!EveryStreamEnds(data, size))
      reason = kSoundFileEndsEarly;
    else if (error == OV_ENOTVORBIS && BeginsAsVorbis(data, size))
      reason = Explain(OV_EBADHEADER);
    else
      reason = Explain(error);
    return nullptr;
  }
  struct Closer {
    OggVorbis_File* file;
    ~Closer() { ov_clear(file); }
  } closer{&file};

  // A chained file may change its shape from one link to the next; a sound
  // has one.
  const vorbis_info* first = ov_info(&file, 0);
  if (!first) {
    reason = Explain(OV_EBADHEADER);
    return nullptr;
  }
  const int channels = first->channels, rate = int(first->rate);
  for (int link = 1; link < ov_streams(&file); ++link) {
    const vorbis_info* info = ov_info(&file, link);
    if (!info || info->channels != channels || info->rate != first->rate) {
      reason = "links of different channels or rates";
      return nullptr;
    }
  }
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  if (frames < 0) {
    reason = Explain(int(frames));
    return nullptr;
  }
  reason = SoundShapeProblem(channels, rate, frames);
  if (!reason.empty()) return nullptr;
  if (!EveryStreamEnds(data, size)) {
    reason = kSoundFileEndsEarly;
    return nullptr;
  }

  // The count its pages give may be a lie: the samples grow as they come.
  auto sound = CreateSound(0, channels, rate, 0);
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long got = ov_read_float(&file, &pcm, 4096, &link);
    if (got == 0) break;
    if (got < 0) {
      reason = Explain(int(got));
      return nullptr;
    }
    if (int64_t(sound->samples.size() / size_t(channels)) + got > frames) {
      reason = "more samples than its pages count";
      return nullptr;
    }
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < channels; ++c) sound->samples.push_back(ToSample(pcm[c][i]));
  }
  if (int64_t(sound->samples.size() / size_t(channels)) != frames) {
    reason = kSoundFileEndsEarly;
    return nullptr;
  }
  return sound;
}

}  // namespace engine
