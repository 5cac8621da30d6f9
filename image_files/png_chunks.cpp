/*
 * Checks a PNG's chunk framing and checksums before it is decoded. A CRC table built at compile
 * time drives a byte-by-byte CRC-32. CheckPngChunks walks the chunks from just past the signature
 * and stops with true at IEND. It refuses a length of 2^31 or more, a checksum mismatch, or a run
 * out of whole chunks before IEND.
 */
#include "image_files/png_chunks.h"

#include <array>
#include <cstring>

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// CRC-32 as PNG and zlib define it (reflected, polynomial 0xedb88320).
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Each entry is the CRC of one byte value, shifted through bit by bit.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

bool IsPngSignature(const uint8_t* data, size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool CheckPngChunks(const uint8_t* data, size_t size, std::string& reason) {
  size_t pos = sizeof kSignature;
  // Each chunk: length, type, data, CRC of type and data.
  while (size - pos >= 12) {
    const uint32_t length = BigEndian32(data + pos);
    if (length > 0x7fffffffu) {
      reason = "a chunk's length is out of range";
      return false;
    }
    // Written as a subtraction so that pos + 12 + length cannot overflow: with size 100 and pos 8,
    // only 80 bytes of data fit, so a length of 81 stops here.
    if (length > size - pos - 12) break;
    const uint8_t* type = data + pos + 4;
    // The checksum covers the type and the data, not the length field.
    if (Crc32(type, 4 + size_t{length}) != BigEndian32(type + 4 + length)) {
      reason = "bad checksum in chunk ";
      for (int i = 0; i < 4; ++i)
        reason += (type[i] >= 0x20 && type[i] < 0x7f) ? static_cast<char>(type[i]) : '?';
      return false;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    pos += 12 + size_t{length};
  }
  reason = "the file ends early";
  return false;
}

}  // namespace engine
