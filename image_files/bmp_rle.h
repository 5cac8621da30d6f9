// BMP files whose pixels are run-length encoded (4 and 8 bits a pixel),
// which the stb decoder does not read: the runs are laid out as a plain
// 8-bit BMP with the same palette, which it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

bool IsBmpSignature(const uint8_t* data, size_t size);
bool IsRunLengthBmp(const uint8_t* data, size_t size);

// The same image as an uncompressed 8-bit BMP. Pixels that the runs skip
// (the rest of a line, a jump) take palette entry 0. False, and why, when the
// file is damaged: its header or palette is cut short, its size is out of
// range, or its runs end before the end-of-image mark.
bool ExpandRunLengthBmp(const uint8_t* data, size_t size, std::vector<uint8_t>& plain,
                        std::string& reason);

}  // namespace engine
