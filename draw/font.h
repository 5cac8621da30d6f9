// Fonts for drawing: TImageFont (glyphs as images), the source-font interfaces
// with their loader chain, the text front end, and the built-in 8x16 font.
#pragma once

#include <array>
#include <memory>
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
};

class TFontLoader : public TObject {
public:
  std::shared_ptr<TFontLoader> _succ;
  virtual std::shared_ptr<TFont> LoadFont(const ObjectRef& source, int size, int style) = 0;
};
// Puts a loader at the head of the chain.
void AddFontLoader(const std::shared_ptr<TFontLoader>& loader);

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
  virtual int Draw(std::u16string_view text, float x, float y, float ix, float iy, float jx,
                   float jy);
  static ImageFontRef Load(const ObjectRef& source, int size, int style);
  static ImageFontRef CreateDefault();
};

// The built-in font bitmap: 16 rows of 96 bytes (bit k = column k).
extern const std::array<unsigned char, 1536> BuiltinFontBitmap;

// Front end (acts on the current drawing state; nothing without one).
int DrawText(std::u16string_view text, float x, float y);
int TextWidth(std::u16string_view text);
int TextHeight();
int SetImageFont(const ImageFontRef& font);
ImageFontRef GetImageFont();
ImageFontRef LoadImageFont(const ObjectRef& source, int size, int style);

// Empties the font-loader chain (tests).
void ResetFontsForTests();

}  // namespace engine
