// Fonts for drawing: TImageFont (glyphs as images), the source-font interfaces
// with their loader chain, the text front end, and the built-in 8x16 font.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "draw/image.h"

namespace engine {

class TGlyph : public TObject {
public:
  virtual ObjectRef Pixels() = 0;
  virtual float Advance() = 0;
  virtual int GetRect(int* x, int* y, int* w, int* h) = 0;
};

class TFont : public TObject {
public:
  virtual int Style() = 0;
  virtual int Height() = 0;
  virtual int CountGlyphs() = 0;
  virtual int CharToGlyph(int c) = 0;
  virtual std::shared_ptr<TGlyph> LoadGlyph(int index) = 0;
  // How much closer (negative) or further apart the pen puts the right glyph
  // after the left one, in pixels: the font's kerning pairs; 0 by default.
  virtual float Kerning(int /*leftGlyph*/, int /*rightGlyph*/) { return 0; }
};

class TFontLoader : public TObject {
public:
  std::shared_ptr<TFontLoader> _succ;
  // The font in the source (a stream from its position, or a bank) at `size`
  // pixels. Null when the bytes are not in a format this loader reads, or when
  // they are but cannot be loaded: then the loader says why with
  // NoteFontLoadFailure.
  virtual std::shared_ptr<TFont> LoadFont(const ObjectRef& source, int size, int style) = 0;
};
// Puts a loader at the head of the chain.
void AddFontLoader(const std::shared_ptr<TFontLoader>& loader);
// For loaders: why a font in a format the loader reads cannot be loaded, in
// a few words ("size 0 is not a size a font is drawn at"). When no loader
// gives a font, the first reason noted is the one LastIOError() tells.
void NoteFontLoadFailure(std::string_view why);

class TImageGlyph : public TObject {
public:
  ImageRef _image;
  float _advance = 0;
  int _x = 0, _y = 0, _w = 0, _h = 0;

  virtual ImageRef Pixels() { return _image; }
  virtual float Advance() { return _advance; }
  virtual int GetRect(int* x, int* y, int* w, int* h);
};

class TImageFont;
using ImageFontRef = std::shared_ptr<TImageFont>;

class TImageFont : public TObject {
public:
  std::shared_ptr<TFont> _src_font;
  std::vector<std::shared_ptr<TImageGlyph>> _glyphs;
  int _imageFlags = 0;

  virtual int Style();
  virtual int Height();
  virtual int CountGlyphs();
  virtual int CharToGlyph(int c);
  virtual std::shared_ptr<TImageGlyph> LoadGlyph(int index);
  // The source font's kerning; 0 for the built-in font.
  virtual float Kerning(int leftGlyph, int rightGlyph);
  // Characters beyond U+FFFF come as surrogate pairs.
  virtual int Draw(std::u16string_view text, float x, float y, float ix, float iy, float jx,
                   float jy);
  // The font of the first loader in the chain that gives one, else of
  // `last` (the engine's own, which the front ends that load name).
  static ImageFontRef Load(const ObjectRef& source, int size, int style,
                           TFontLoader* last = nullptr);
  static ImageFontRef CreateDefault();
};

// The built-in font bitmap: 16 rows of 96 bytes (bit k = column k).
extern const std::array<unsigned char, 1536> BuiltinFontBitmap;

// Front end (acts on the current drawing state; nothing without one). Text
// comes as UTF-16 or as UTF-8: DrawText("Score: 10", x, y).
int DrawText(std::u16string_view text, float x, float y);
int DrawText(std::string_view utf8, float x, float y);
int TextWidth(std::u16string_view text);
int TextWidth(std::string_view utf8);
int TextHeight();
int SetImageFont(const ImageFontRef& font);
ImageFontRef GetImageFont();
// Fonts from a stream, a bank or a font file: LoadImageFont
// (font_files/font_loading.h). It loads through this, which asks the
// loaders' chain for the source's font, the newest loader first, then
// `last` (the engine's font file loader); null when none gives one, with
// LastIOError() noted as of `name`.
ImageFontRef LoadImageFontFromLoaders(const ObjectRef& source, std::string_view name, int size,
                                      int style, TFontLoader* last);

// Empties the font-loader chain (tests).
void ResetFontsForTests();

}  // namespace engine
