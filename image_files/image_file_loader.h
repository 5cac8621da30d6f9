// The engine's loader of image files: PNG (grey, palette, colour, with alpha,
// 16 bits a channel, interlaced), JPEG (baseline, progressive, arithmetic
// coded; grey, colour, CMYK), BMP (1, 4, 8, 16, 24 and 32 bits a pixel,
// run-length encoded 4 and 8 bits) and TGA (true-colour, grey,
// colour-mapped, run-length encoded). A file without
// alpha gives an RGB888 pixmap (so the mask colour applies to it), one with
// alpha an RGBA8888 pixmap; 16-bit channels keep their high byte.
//
// Files beyond the limits of image_limits.h, damaged files (a bad PNG
// checksum, a truncated file, a broken marker) and files that would need
// more memory than their size allows are refused with a reason.
//
// The loader is the last one the pixmap loaders' chain asks; it joins it
// with the front ends that load (image_loading.h), and a program with them.
#pragma once

#include <memory>

#include "draw/pixmap_loader.h"

namespace engine {

class TImageFileLoader : public TPixmapLoader {
public:
  PixmapRef LoadPixmap(TStream& stream, std::string& reason) override;
};

}  // namespace engine
