#include "image_files/jpeg_segments.h"

#include <algorithm>

namespace engine {
namespace {

// The tables of one DHT segment's payload: each a class-and-slot byte, 16
// counts of codes by length, and the codes' values.
bool CheckHuffmanTables(const uint8_t* p, size_t size, std::string& reason) {
  size_t pos = 0;
  while (pos + 17 <= size) {
    size_t codes = 0;
    for (size_t i = 1; i <= 16; ++i) codes += p[pos + i];
    if (codes > 256) {
      reason = "a Huffman table of " + std::to_string(codes) + " codes (256 at most)";
      return false;
    }
    pos += 17 + codes;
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
        !CheckHuffmanTables(d + pos + 4, std::min(length - 2, size - (pos + 4)), reason))
      return false;
    pos += 2 + length;
  }
  return true;
}

}  // namespace engine
