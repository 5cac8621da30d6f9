// The sound file loader against real files: every WAV variant and Ogg Vorbis
// that SoX writes (tests/sounds/make_corpus.sh) decodes to the samples SoX
// reads, and damaged or out-of-range files are refused with their reasons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "io/bank.h"
#include "io/io_error.h"
#include "io/stream.h"
#include "sound_files/sound_file_loader.h"
#include "sound_files/sound_loading.h"
#include "unit/file_corpus.h"

namespace engine {
namespace {

using namespace file_corpus;

// The folder is found or made on the first call only and kept in a function-local static, so every
// later call returns the same string; SetUp treats an empty result as a corpus that could not be
// made.
const std::string& Corpus() {
  static const std::string folder =
      FindOrMakeCorpus("CLIMBER_SOUND_CORPUS", CLIMBER_SOURCE_DIR "/tests/sounds/make_corpus.sh",
                       "climber-sound-corpus");
  return folder;
}

// One entry of corpus.txt: the file's name, the channel count and rate the loader must report, and
// the largest difference per sample allowed against SoX's decoding.
struct CorpusFile {
  std::string name;
  int channels = 0, rate = 0, tolerance = 0;
};

std::vector<CorpusFile> CorpusFiles() {
  std::vector<CorpusFile> files;
  std::ifstream list(Corpus() + "/corpus.txt");
  CorpusFile f;
  while (list >> f.name >> f.channels >> f.rate >> f.tolerance) files.push_back(f);
  return files;
}

std::vector<int16_t> Samples(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  // The .s16 file holds raw 16-bit samples in host byte order; the size is halved rounding down,
  // so a file of 4001 bytes gives 2000 samples and its odd last byte is dropped.
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::string DigestOf(const std::vector<int16_t>& samples) {
  Digest digest;
  // Each sample goes in as its unsigned 16-bit pattern, so -1 is added as 65535.
  for (int16_t s : samples) digest.Add(uint16_t(s));
  return digest.Hex();
}

class SoundFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSoundLoadersForTests();
    ASSERT_FALSE(Corpus().empty()) << "the sound corpus could not be made";
  }
  static std::string At(const std::string& name) { return Corpus() + "/" + name; }
  // The bytes are written under `name` in the corpus folder so that the error names that file; a
  // load that succeeds returns "<loaded>", which contains none of the expected reasons and so
  // fails the case.
  static std::string RefusalOf(const Bytes& bytes, const std::string& name) {
    WriteBytes(At(name), bytes);
    if (LoadSound(At(name), 0)) return "<loaded>";
    return LastIOError();
  }
};

TEST_F(SoundFiles, EveryVariantDecodesToTheSamplesSoxReads) {
  const auto files = CorpusFiles();
  // A floor of 14 entries keeps a short or unreadable corpus.txt from passing with few files
  // checked.
  ASSERT_GE(files.size(), 14u);
  for (const CorpusFile& f : files) {
    SCOPED_TRACE(f.name);
    // Loading with SoundFlagLoop checks that the flags given reach the sound unchanged.
    SoundRef sound = LoadSound(At(f.name), SoundFlagLoop);
    ASSERT_TRUE(sound) << LastIOError();
    EXPECT_EQ(sound->channels, f.channels);
    EXPECT_EQ(sound->rate, f.rate);
    EXPECT_EQ(sound->flags, SoundFlagLoop);
    const auto expected = Samples(At(f.name + ".s16"));
    // The sizes must agree before the loop below indexes both vectors.
    ASSERT_EQ(sound->samples.size(), expected.size());
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i)
      worst = std::max(worst, std::abs(sound->samples[i] - expected[i]));
    EXPECT_LE(worst, f.tolerance);

    // Beyond the tolerance, the digest of the exact decoded samples is checked against the entry's
    // .digest file.
    ExpectDigestOfEveryBuild(At(f.name + ".digest"), DigestOf(sound->samples), "samples");
  }
}

TEST_F(SoundFiles, StreamsAndBanksGiveTheSameSoundAsThePath) {
  const Bytes bytes = ReadBytes(At("stereo-44k.ogg"));
  const SoundRef fromPath = LoadSound(At("stereo-44k.ogg"), 0);
  ASSERT_TRUE(fromPath);
  // From the middle of a stream: the loader starts where the stream is.
  Bytes padded(7, 0xAB);
  padded.insert(padded.end(), bytes.begin(), bytes.end());
  auto stream = CreateMemoryStream(padded.data(), int64_t(padded.size()));
  // Seven 0xAB bytes precede the file and the stream is put at offset 7, so the load only matches
  // if the loader reads from the current position rather than from the stream's start.
  stream->Seek(7);
  const SoundRef fromStream = LoadSound(stream, 0);
  ASSERT_TRUE(fromStream) << LastIOError();
  EXPECT_EQ(fromStream->samples, fromPath->samples);
  auto bank = CreateBank(int64_t(bytes.size()));
  std::memcpy(bank->Data(), bytes.data(), bytes.size());
  const SoundRef fromBank = LoadSound(bank, 0);
  ASSERT_TRUE(fromBank) << LastIOError();
  EXPECT_EQ(fromBank->samples, fromPath->samples);
}

// Little-endian 32 bits at `at`.
void Put32(Bytes& b, size_t at, uint32_t v) {
  // Byte i takes bits 8i to 8i+7, so 0x12345678 is stored as 78 56 34 12; `b` must hold at least
  // at + 4 bytes.
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Returns the first offset where the four tag bytes occur anywhere, not only at a chunk boundary,
// or b.size() when they are absent, which the callers assert against.
size_t Find(const Bytes& b, const char* tag) {
  for (size_t i = 0; i + 4 <= b.size(); ++i)
    if (std::memcmp(&b[i], tag, 4) == 0) return i;
  return b.size();
}

TEST_F(SoundFiles, BadFilesAreRefusedWithTheirReasons) {
  const Bytes wav = ReadBytes(At("s16-stereo-44k.wav"));
  const Bytes ogg = ReadBytes(At("stereo-44k.ogg"));
  const size_t fmt = Find(wav, "fmt "), data = Find(wav, "data");
  ASSERT_LT(data, wav.size());

  // Each helper takes the bytes by value, so every case damages its own copy and `wav` and `ogg`
  // stay whole for the next case.
  auto cut = [](Bytes b, size_t size) {
    b.resize(size);
    return b;
  };
  auto patched = [](Bytes b, size_t at, uint32_t v) {
    Put32(b, at, v);
    return b;
  };
  auto zeroed = [](Bytes b, size_t from, size_t count) {
    std::fill_n(b.begin() + std::ptrdiff_t(from), count, 0);
    return b;
  };
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  // fmt chunk: tag, size, format (2), channels (2), rate (4).
  Bytes noChannels = wav, sevenChannels = wav, noRate = wav;
  // With the layout above, fmt + 10 is the low byte of the channel count and fmt + 12 the
  // four-byte rate.
  noChannels[fmt + 10] = 0;
  sevenChannels[fmt + 10] = 7;
  Put32(noRate, fmt + 12, 0);

  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;  // what the one-line error ends with
  } cases[] = {
      {"empty.wav", {}, "not a sound in a format the loaders read)"},
      {"picture.wav", png, "not a sound in a format the loaders read)"},
      {"half.wav", cut(wav, wav.size() / 2), "(WAV: the file ends early)"},
      {"header-only.wav", cut(wav, 12), "No 'data' chunk marker.)"},
      {"no-data.wav", cut(patched(wav, 4, uint32_t(data - 8)), data), "chunk marker.)"},
      {"no-fmt.wav", patched(wav, fmt, 0x20584d46),  // "FMX ": a chunk of another kind
       "(WAV: no 'fmt ' chunk before the samples (the chunk that says how they are laid out))"},
      {"huge-data.wav", patched(wav, data + 4, 0x7FFFFFF0), "(WAV: the file ends early)"},
      {"no-channels.wav", noChannels, "(WAV: Channel count is zero.)"},
      {"seven-channels.wav", sevenChannels, "(WAV: has 7 channels (a sound has one or two))"},
      {"no-rate.wav", noRate, "(WAV: a damaged format header)"},
      {"three-channels.wav", ReadBytes(At("three-channels.wav")),
       "(WAV: has 3 channels (a sound has one or two))"},
      {"cut.ogg", cut(ogg, ogg.size() * 3 / 4), "(Ogg Vorbis: the file ends early)"},
      {"headers-cut.ogg", cut(ogg, 200), "(Ogg Vorbis: the file ends early)"},
      {"no-last-page.ogg", cut(ogg, ogg.size() - 300), "(Ogg Vorbis: the file ends early)"},
      {"garbled-setup.ogg", zeroed(ogg, 120, 400), "(Ogg Vorbis: a damaged header)"},
      {"three-channels.ogg", ReadBytes(At("three-channels.ogg")),
       "(Ogg Vorbis: has 3 channels (a sound has one or two))"},
  };
  // The checks are substring searches, so a reason given only as the end of a message, such as
  // "chunk marker.)", matches whatever text comes before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string why = RefusalOf(c.bytes, c.name);
    EXPECT_NE(why.find(c.name), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// A LIST chunk whose entry claims 2^32 - 8 bytes once sent libsndfile's
// reader of it round for ever; the loader shows libsndfile only the chunks
// that hold the samples, and the sound loads as if the LIST were not there.
TEST_F(SoundFiles, MetadataChunksArePassedOverDamagedOrNot) {
  const Bytes wav = ReadBytes(At("s16-mono-22k.wav"));
  const size_t data = Find(wav, "data");
  ASSERT_LT(data, wav.size());
  Bytes list = {'L', 'I', 'S',  'T',  20,   0,    0, 0, 'I', 'N', 'F', 'O', 'a', 'b',
                'c', 'd', 0xF8, 0xFF, 0xFF, 0xFF, 0, 0, 0,   0,   0,   0,   0,   0};
  // The LIST chunk is placed just before the data chunk, after the header and fmt chunk.
  Bytes damaged(wav.begin(), wav.begin() + std::ptrdiff_t(data));
  damaged.insert(damaged.end(), list.begin(), list.end());
  damaged.insert(damaged.end(), wav.begin() + std::ptrdiff_t(data), wav.end());
  // The size at offset 4 covers everything after the first eight bytes, so it is rewritten to the
  // new length minus 8 to keep the outer header in agreement with the grown file.
  Put32(damaged, 4, uint32_t(damaged.size() - 8));
  WriteBytes(At("damaged-list.wav"), damaged);
  const SoundRef sound = LoadSound(At("damaged-list.wav"), 0);
  ASSERT_TRUE(sound) << LastIOError();
  // The undamaged file is the reference: the inserted chunk must change no sample.
  EXPECT_EQ(sound->samples, LoadSound(At("s16-mono-22k.wav"), 0)->samples);
}

}  // namespace
}  // namespace engine
