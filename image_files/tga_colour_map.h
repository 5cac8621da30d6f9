// A colour-mapped TGA names each pixel's colour by its index in the file's
// colour map. The decoder shows an index past the end of the map as the
// map's first colour, a picture the file does not hold: such a file is
// refused instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// False, with the reason, when a colour-mapped TGA (plain or run-length)
// has a pixel whose index is past the end of its colour map; true for any
// other file, and for one cut short (other checks judge that).
bool TgaIndicesInColourMap(const uint8_t* data, size_t size, std::string& reason);

}  // namespace engine
