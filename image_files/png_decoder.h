// PNG files through libpng: every colour type and bit depth, palettes with
// transparency, interlacing. Pixels come as the file stores them (no gamma
// is applied); 16-bit channels keep their high byte. Checksums are checked,
// and a file that ends before its IEND chunk is refused as cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/pixmap.h"

namespace engine {

bool IsPngSignature(const uint8_t* data, size_t size);

// The picture, or null and the reason (libpng's words, or the engine's for
// limits, memory and truncation).
PixmapRef DecodePng(const uint8_t* data, size_t size, std::string& reason);

}  // namespace engine
