#include "image_files/uncompressed_size.h"

#include "image_files/image_limits.h"
#include "image_files/little_endian.h"

namespace engine {
namespace {

bool Whole(uint64_t needed, size_t size, std::string& reason) {
  if (needed <= size) return true;
  reason = kFileEndsEarly;
  return false;
}

}  // namespace

bool UncompressedBmpIsWhole(const uint8_t* d, size_t size, std::string& reason) {
  if (size < 26) return true;
  const uint32_t pixelsAt = Little32(d + 10), infoSize = Little32(d + 14);
  uint64_t width = 0, height = 0, bits = 0;
  if (infoSize == 12) {  // the OS/2 header: 16-bit sizes, never compressed
    width = Little16(d + 18), height = Little16(d + 20), bits = Little16(d + 24);
  } else {
    if (size < 34) return true;
    const auto w = static_cast<int32_t>(Little32(d + 18)),
               h = static_cast<int32_t>(Little32(d + 22));
    const uint32_t compression = Little32(d + 30);
    // Plain rows, or rows whose channels masks pick out (BI_BITFIELDS and
    // BI_ALPHABITFIELDS).
    if (compression != 0 && compression != 3 && compression != 6) return true;
    if (w <= 0 || h == 0 || h == INT32_MIN) return true;
    width = static_cast<uint64_t>(w), height = static_cast<uint64_t>(h < 0 ? -h : h);
    bits = Little16(d + 28);
  }
  const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
  return Whole(uint64_t{pixelsAt} + rowBytes * height, size, reason);
}

bool TgaIsWhole(const uint8_t* d, size_t size, std::string& reason) {
  if (size < 18) return true;
  const unsigned type = d[2];
  const bool plain = type == 1 || type == 2 || type == 3,
             runLength = type == 9 || type == 10 || type == 11;
  if (!plain && !runLength) return true;
  const uint64_t mapEntries = d[1] == 1 ? Little16(d + 5) : 0, mapBits = d[7];
  const uint64_t width = Little16(d + 12), height = Little16(d + 14), bits = d[16];
  const uint64_t header = 18 + uint64_t{d[0]} + mapEntries * ((mapBits + 7) / 8);
  const uint64_t pixels = width * height, pixelBytes = (bits + 7) / 8;
  // Run-length packets cover at most 128 pixels each, with a byte of their
  // own and at least one pixel value.
  const uint64_t least = plain ? pixels * pixelBytes : (pixels + 127) / 128 * (1 + pixelBytes);
  return Whole(header + least, size, reason);
}

}  // namespace engine
