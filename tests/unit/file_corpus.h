// What the file loader tests share: whole files as bytes, the corpus folder
// a maker script fills, and the digests that hold every build (Linux,
// Windows under Wine, the web page) to what the first one decoded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace engine::file_corpus {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The font file the font tests read: DejaVu Sans (Debian's fonts-dejavu-core),
// or the file CLIMBER_TEST_FONT names where the Debian path is not the
// program's (under Wine).
inline std::string DejaVuSans() {
  const char* given = std::getenv("CLIMBER_TEST_FONT");
  return given ? given : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The corpus folder: where the environment variable says (CTest makes it
// once for all the tests; the Windows and web builds' tests get the Linux
// side's), or made here by the maker script (tests/<kind>/make_corpus.sh).
// "" when it could not be made.
inline std::string FindOrMakeCorpus(const char* variable, const std::string& maker,
                                    const std::string& folderName) {
  if (const char* given = std::getenv(variable)) return given;
  const std::string made = ::testing::TempDir() + folderName;
  const std::string command = "bash '" + maker + "' '" + made + "'";
  return std::system(command.c_str()) == 0 ? made : std::string();
}

// FNV-1a, 64 bits, of the values added, in hex.
class Digest {
public:
  void Add(uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001b3u; }
  std::string Hex() const {
    std::ostringstream text;
    text << std::hex << hash_;
    return text.str();
  }

private:
  uint64_t hash_ = 0xcbf29ce484222325u;
};

// Every build decodes a file to the same result: the first to decode the
// corpus leaves the digest in a file beside it, and the others compare.
inline void ExpectDigestOfEveryBuild(const std::string& digestPath, const std::string& digest,
                                     const char* decodedTo) {
  std::string before;
  if (std::ifstream(digestPath) >> before) {
    EXPECT_EQ(digest, before) << "another build decoded this file to other " << decodedTo;
  } else {
    std::ofstream(digestPath) << digest;
  }
}

}  // namespace engine::file_corpus
