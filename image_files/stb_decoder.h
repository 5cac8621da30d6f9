// The BMP and TGA decoders of the stb_image library behind a narrow
// interface: the same C code in the Linux, Windows and web builds, so a file
// gives the same pixels on each. The library's memory comes from a budget
// set for each image, and a decoder that wants bytes past the end of the
// file has met a truncated file, which is refused rather than decoded with
// made-up pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine::stb {

enum class Format { BMP, TGA };

struct Header {
  int width = 0, height = 0;
  int channels = 0;  // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
};

// The header of an image of that format in memory; false, and a few words of
// why, when it is not one.
bool ReadHeader(Format format, const uint8_t* data, size_t size, Header& header,
                std::string& reason);

struct FreePixels {
  void operator()(uint8_t* pixels) const;
};
using Pixels = std::unique_ptr<uint8_t, FreePixels>;

// The image decoded to `channels` (3 or 4) bytes a pixel, rows top down,
// holding no more than `memoryBudget` bytes at once while it decodes; null,
// and why, when it cannot be decoded.
Pixels Decode(const uint8_t* data, size_t size, int channels, int64_t memoryBudget,
              std::string& reason);

}  // namespace engine::stb
