// The engine's loader of font files: TrueType and OpenType (with TrueType or
// CFF outlines; the first face of a collection), rendered by FreeType. Other
// files are left to the next loader in the chain. It is the last loader the
// chain asks; it joins it with the front ends that load (font_loading.h),
// and a program with them.
// Glyphs are drawn unhinted and anti-aliased into white pictures whose alpha
// is the coverage, so that text takes the current colour; advances and
// kerning are rounded to whole pixels, so that every glyph's picture sits on
// the pixel grid and TextWidth is the width drawn.
//
// A font's height (TextHeight) is the font's line spacing at the size; a
// glyph's picture is placed so that the text's top-left is the point drawn
// at and its baseline lies the font's ascent below it. Every character the
// font maps has a glyph; one it lacks draws the font's missing-glyph shape
// (glyph 0); control characters (below U+0020 and U+007F to U+009F) have
// none and take no space.
#pragma once

#include <cstdint>
#include <memory>

#include "draw/font.h"

namespace engine {

// Sizes a font is drawn at, in pixels to the em.
constexpr int kMinFontSize = 1, kMaxFontSize = 2048;
// The largest font file read.
constexpr int64_t kMaxFontFileBytes = int64_t{128} << 20;

class TFontFileLoader : public TFontLoader {
public:
  std::shared_ptr<TFont> LoadFont(const ObjectRef& source, int size, int style) override;
};

}  // namespace engine
