#include "image_files/jpeg_segments.h"

#include <cstdint>

namespace engine {
namespace {

// The tables of a DHT segment, read as the decoder reads them: a table
// begins while the segment's length has bytes left, each a class-and-slot
// byte, 16 counts of codes by length, and the codes' values; a table may run
// past the segment (and bytes past the file read as 0).
bool CheckHuffmanTables(const uint8_t* d, size_t size, size_t pos, int64_t left,
                        std::string& reason) {
  const auto at = [&](size_t i) { return i < size ? d[i] : 0; };
  while (left > 0) {
    size_t codes = 0;
    for (size_t i = 1; i <= 16; ++i) codes += at(pos + i);
    if (codes > 256) {
      reason = "a Huffman table of " + std::to_string(codes) + " codes (256 at most)";
      return false;
    }
    if (pos >= size) break;  // the decoder stops at the end of the file
    pos += 17 + codes;
    left -= static_cast<int64_t>(17 + codes);
  }
  return true;
}

}  // namespace

bool CheckJpegSegments(const uint8_t* d, size_t size, std::string& reason) {
  size_t pos = 2;  // past the start-of-image marker
  while (pos + 4 <= size) {
    // Between segments lie the scans' entropy-coded bytes, in which 0xFF is
    // followed by 0 (a stuffed byte) or a restart marker: neither has a
    // length. Fill bytes (0xFF) may come before a marker.
    if (d[pos] != 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    const size_t length = size_t{d[pos + 2]} << 8 | d[pos + 3];
    if (length < 2) break;  // the decoder refuses it
    if (marker == 0xC4 &&
        !CheckHuffmanTables(d, size, pos + 4, static_cast<int64_t>(length) - 2, reason))
      return false;
    pos += 2 + length;
  }
  return true;
}

}  // namespace engine
