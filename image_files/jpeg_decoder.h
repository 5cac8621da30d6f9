// JPEG files through libjpeg-turbo: baseline, progressive and arithmetic
// coded; grey, YCbCr, and Adobe's CMYK and YCCK. Decoded with the accurate
// integer transform and smooth upsampling, the settings that give the same
// pixels in every build, with SIMD code or without. A file whose coded data
// ends before its picture does (cut short, or closed early by a marker) is
// refused as cut short; damage the library can decode past (a bad code in
// the middle of the data) shows in the pixels, as in other programs that
// view pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/pixmap.h"

namespace engine {

bool IsJpegSignature(const uint8_t* data, size_t size);

// The picture, or null and the reason (libjpeg's words, or the engine's for
// limits, memory and truncation).
PixmapRef DecodeJpeg(const uint8_t* data, size_t size, std::string& reason);

}  // namespace engine
