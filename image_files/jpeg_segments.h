// The segments of a JPEG file, checked before it is decoded, for what the
// decoder would not catch itself: a Huffman table that declares more than
// the 256 codes a table holds (the decoder would write past its table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// False, with the reason, when a segment holds what the decoder must not
// see; true otherwise (damage the decoder refuses itself is left to it).
bool CheckJpegSegments(const uint8_t* data, size_t size, std::string& reason);

}  // namespace engine
