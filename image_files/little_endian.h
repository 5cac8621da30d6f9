// Numbers in the little-endian headers of BMP and TGA files.
#pragma once

#include <cstdint>

namespace engine {

inline uint32_t Little32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline unsigned Little16(const uint8_t* p) { return unsigned{p[0]} | unsigned{p[1]} << 8; }

}  // namespace engine
