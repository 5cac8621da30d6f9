#include "image_files/tga_colour_map.h"

#include <algorithm>

#include "image_files/little_endian.h"

namespace engine {

bool TgaIndicesInColourMap(const uint8_t* d, size_t size, std::string& reason) {
  if (size < 18) return true;
  const unsigned type = d[2];
  if ((type != 1 && type != 9) || d[1] != 1) return true;
  const uint64_t entries = Little16(d + 5), entryBytes = (uint64_t{d[7]} + 7) / 8;
  const uint64_t pixels = uint64_t{Little16(d + 12)} * Little16(d + 14);
  const size_t indexBytes = d[16] == 16 ? 2 : 1;
  uint64_t at = 18 + uint64_t{d[0]} + entries * entryBytes;
  // Reads the index at `at`: false when the file ends there or the index is
  // past the map (then inMap is false).
  bool inMap = true;
  auto check = [&] {
    if (at + indexBytes > size) return false;
    const unsigned index = indexBytes == 2 ? Little16(d + at) : d[at];
    at += indexBytes;
    inMap = index < entries;
    return inMap;
  };
  for (uint64_t done = 0; done < pixels;) {
    if (type == 1) {
      if (!check()) break;
      ++done;
      continue;
    }
    if (at >= size) break;
    const unsigned packet = d[at++];
    const uint64_t count = std::min<uint64_t>((packet & 0x7F) + 1, pixels - done);
    if (packet & 0x80) {
      if (!check()) break;
    } else {
      uint64_t k = 0;
      while (k < count && check()) ++k;
      if (k < count) break;  // past the map, or the file ends
    }
    done += count;
  }
  if (!inMap) reason = "a colour index past the end of its colour map";
  return inMap;
}

}  // namespace engine
