// Fonts from a stream, a bank or a font file. The loaders that game code
// adds (draw/font.h) are asked first, newest first, then the engine's font
// file loader (TrueType and OpenType: font_file_loader.h). That loader and
// FreeType join a program with these calls: a program that draws with the
// built-in font alone carries neither.
#pragma once

#include <string>

#include "base/object.h"
#include "draw/font.h"

namespace engine {

// A font from a source (a stream or a bank) or from a font file, drawn at
// `size` pixels to the em; style bit 4 (16) draws its glyphs filtered and
// mipmapped (smooth when scaled). Null when no loader reads it, and
// LastIOError() says why in one line.
ImageFontRef LoadImageFont(const ObjectRef& source, int size, int style);
ImageFontRef LoadImageFont(const char* path, int size, int style);
ImageFontRef LoadImageFont(const std::string& path, int size, int style);

}  // namespace engine
