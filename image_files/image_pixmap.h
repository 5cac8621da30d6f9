// The pixmap a decoder fills: RGB888 for a picture without alpha (so that
// the mask colour applies to it), RGBA8888 for one with; refused, with the
// reason, when the picture is beyond the limits of image_limits.h.
#pragma once

#include <cstdint>
#include <string>

#include "draw/pixmap.h"

namespace engine {

// Whether a picture of that size may be decoded; the reason when not.
bool ImageSizeAllowed(int64_t width, int64_t height, std::string& reason);

PixmapRef NewImagePixmap(int width, int height, bool alpha, std::string& reason);

}  // namespace engine
