// The chunk structure of a PNG file, checked before it is decoded: the
// decoder itself skips the checksums, so a damaged file would give damaged
// pixels without a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

bool IsPngSignature(const uint8_t* data, size_t size);

// True when every chunk up to IEND is whole and its CRC matches; otherwise
// false, and why ("bad checksum in chunk IDAT", "the file ends early").
bool CheckPngChunks(const uint8_t* data, size_t size, std::string& reason);

}  // namespace engine
