// A font file opened by FreeType at one size: the TFont the image font draws
// its glyphs from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/font.h"

namespace engine {

// The font in `bytes` at `size` pixels, or null: with `reason` empty when
// the bytes are not a font FreeType reads, else with why it cannot be used.
std::shared_ptr<TFont> OpenFreeTypeFont(std::vector<uint8_t> bytes, int size, int style,
                                        std::string& reason);

}  // namespace engine
