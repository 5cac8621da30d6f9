// BMP and TGA files without compression hold every byte of their pixels, and
// a run-length TGA at least a packet for every 128 pixels: a file shorter
// than that is cut short. The decoder would fill the rest with zeros, after
// making the whole picture, and a file of a few bytes could make it work
// through hundreds of megabytes; it is refused before that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// False, with "the file ends early", when an uncompressed BMP, or a TGA, is
// shorter than its pixels need; true for any other file (the decoder judges
// it).
bool UncompressedBmpIsWhole(const uint8_t* data, size_t size, std::string& reason);
bool TgaIsWhole(const uint8_t* data, size_t size, std::string& reason);

}  // namespace engine
