// Image fonts: TImageFont (one image per glyph, drawn as one textured quad per
// character), the loader chain for source fonts, the built-in font made from
// the compiled-in bitmap, and the text front end.
#include "draw/font.h"

#include "base/math.h"
#include "base/unicode.h"
#include "draw/flat2d.h"
#include "io/bank.h"
#include "io/file_stream.h"
#include "io/io_error.h"

namespace engine {
namespace {

struct FontModule {
  std::shared_ptr<TFontLoader> loaders;  // head of the chain, newest first
};

FontModule& Fonts() {
  static FontModule state;
  return state;
}

constexpr int kBuiltinFirst = 32, kBuiltinGlyphs = 96, kCellWidth = 8, kCellHeight = 16;

// The first reason a loader gave during the load under way on this thread.
thread_local std::string firstLoadFailure;

// Calls `each(glyph index)` for the characters of `text` that have a glyph,
// in order, with the kerning between each and the one before it. Characters
// beyond U+FFFF come as surrogate pairs; a character without a glyph takes
// no space and ends the kerning pair.
template <typename Each>
void ForEachGlyph(TImageFont& font, std::u16string_view text, Each each) {
  int previous = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    const int n = font.CharToGlyph(c);
    if (n < 0) {
      previous = -1;
      continue;
    }
    each(n, previous >= 0 ? font.Kerning(previous, n) : 0.0f);
    previous = n;
  }
}

}  // namespace

void NoteFontLoadFailure(std::string_view why) {
  if (firstLoadFailure.empty()) firstLoadFailure = why;
}

void AddFontLoader(const std::shared_ptr<TFontLoader>& loader) {
  if (!loader) return;
  // A loader already in the chain stays where it is: linking it again would
  // close the chain into a loop.
  for (auto l = Fonts().loaders; l; l = l->_succ)
    if (l == loader) return;
  loader->_succ = Fonts().loaders;
  Fonts().loaders = loader;
}

ImageFontRef LoadImageFontFromLoaders(const ObjectRef& source, std::string_view name, int size,
                                      int style, TFontLoader* last) {
  firstLoadFailure.clear();
  if (auto font = TImageFont::Load(source, size, style, last)) {
    ClearIOError();
    return font;
  }
  NoteIOError(
      "load", name,
      firstLoadFailure.empty() ? "not a font in a format the loaders read" : firstLoadFailure);
  return nullptr;
}

void ResetFontsForTests() { Fonts() = FontModule(); }

// --- TImageGlyph -------------------------------------------------------------

int TImageGlyph::GetRect(int* x, int* y, int* w, int* h) {
  if (x) *x = _x;
  if (y) *y = _y;
  if (w) *w = _w;
  if (h) *h = _h;
  return 0;
}

// --- TImageFont --------------------------------------------------------------

int TImageFont::Style() { return _src_font ? _src_font->Style() : 0; }

int TImageFont::Height() { return _src_font ? _src_font->Height() : kCellHeight; }

int TImageFont::CountGlyphs() { return static_cast<int>(_glyphs.size()); }

int TImageFont::CharToGlyph(int c) {
  if (_src_font) return _src_font->CharToGlyph(c);
  return (c < kBuiltinFirst || c >= kBuiltinFirst + kBuiltinGlyphs) ? -1 : c - kBuiltinFirst;
}

std::shared_ptr<TImageGlyph> TImageFont::LoadGlyph(int index) {
  if (index < 0 || index >= CountGlyphs()) return nullptr;
  auto& slot = _glyphs[static_cast<size_t>(index)];
  if (slot || !_src_font) return slot;
  auto g = std::make_shared<TImageGlyph>();
  if (auto s = _src_font->LoadGlyph(index)) {
    g->_advance = s->Advance();
    s->GetRect(&g->_x, &g->_y, &g->_w, &g->_h);
    if (auto p = std::dynamic_pointer_cast<TPixmap>(s->Pixels()))
      g->_image = TImage::Load(p->Copy(), _imageFlags, 0, 0, 0);
    // Glyphs share textures where the driver can: a line of text is one batch.
    if (g->_image) g->_image->texture_hints = ImageFlagSharedTexture;
  }
  slot = g;
  return slot;
}

float TImageFont::Kerning(int leftGlyph, int rightGlyph) {
  return _src_font ? _src_font->Kerning(leftGlyph, rightGlyph) : 0.0f;
}

int TImageFont::Draw(std::u16string_view text, float x, float y, float ix, float iy, float jx,
                     float jy) {
  const Transform2D t{ix, iy, jx, jy};
  ForEachGlyph(*this, text, [&](int n, float kerning) {
    x += kerning * ix;
    y += kerning * jx;
    auto g = LoadGlyph(n);
    if (!g) return;
    if (g->_image) {
      if (ImageFrameRef f = g->_image->Frame(0)) {
        const auto w = static_cast<float>(g->_image->width);
        const auto h = static_cast<float>(g->_image->height);
        const auto gx = static_cast<float>(g->_x), gy = static_cast<float>(g->_y);
        f->Draw(0, 0, w, h, t.MoveX(x, gx, gy), t.MoveY(y, gx, gy), 0, 0, w, h);
      }
    }
    x += g->_advance * ix;
    y += g->_advance * jx;
  });
  return 0;
}

ImageFontRef TImageFont::Load(const ObjectRef& source, int size, int style, TFontLoader* last) {
  std::shared_ptr<TFont> src;
  for (auto l = Fonts().loaders; l && !src; l = l->_succ) src = l->LoadFont(source, size, style);
  if (!src && last) src = last->LoadFont(source, size, style);
  if (!src) return nullptr;
  auto font = std::make_shared<TImageFont>();
  font->_src_font = src;
  const int count = src->CountGlyphs();
  font->_glyphs.resize(count > 0 ? static_cast<size_t>(count) : 0);
  font->_imageFlags = (style & 16) ? (ImageFlagFilter | ImageFlagMipmap) : 0;
  return font;
}

ImageFontRef TImageFont::CreateDefault() {
  auto font = std::make_shared<TImageFont>();
  font->_glyphs.resize(kBuiltinGlyphs);
  const int stripWidth = kBuiltinGlyphs * kCellWidth;
  auto strip = TPixmap::Create(stripWidth, kCellHeight, PixelFormatRGBA8888, 4);
  for (int r = 0; r < kCellHeight; ++r)
    for (int g = 0; g < kBuiltinGlyphs; ++g) {
      const unsigned bits = BuiltinFontBitmap[static_cast<size_t>(r * kBuiltinGlyphs + g)];
      for (int k = 0; k < 8; ++k)
        strip->WritePixel(g * kCellWidth + k, r,
                          (bits >> k) & 1u ? static_cast<int>(0xFFFFFFFFu) : 0);
    }
  for (int g = 0; g < kBuiltinGlyphs; ++g) {
    auto glyph = std::make_shared<TImageGlyph>();
    glyph->_advance = static_cast<float>(kCellWidth);
    glyph->_w = kCellWidth;
    glyph->_h = kCellHeight;
    // Flags 0: no mask, nearest filtering (hard-edged when scaled), no mipmaps.
    glyph->_image =
        TImage::Load(strip->Window(g * kCellWidth, 0, kCellWidth, kCellHeight)->Copy(), 0, 0, 0, 0);
    if (glyph->_image) glyph->_image->texture_hints = ImageFlagSharedTexture;  // as LoadGlyph
    font->_glyphs[static_cast<size_t>(g)] = glyph;
  }
  return font;
}

// --- front end ----------------------------------------------------------------

int DrawText(std::u16string_view text, float x, float y) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s || !s->image_font) return 0;
  // The negated handle, placed through the transform, moves the text's
  // top-left corner so that the handle point lands on (x, y).
  const Transform2D t = s->Transform();
  const float px = t.MoveX(x + s->origin_x, s->handle_x, s->handle_y);
  const float py = t.MoveY(y + s->origin_y, s->handle_x, s->handle_y);
  s->image_font->Draw(text, px, py, t.ix, t.iy, t.jx, t.jy);
  return 0;
}

int TextWidth(std::u16string_view text) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s || !s->image_font) return 0;
  TImageFont& font = *s->image_font;
  int width = 0;
  ForEachGlyph(font, text, [&](int n, float kerning) {
    if (auto g = font.LoadGlyph(n))
      width = FloatToInt(static_cast<float>(width) + kerning + g->Advance());
  });
  return width;
}

int DrawText(std::string_view utf8, float x, float y) { return DrawText(Utf16OfUtf8(utf8), x, y); }

int TextWidth(std::string_view utf8) { return TextWidth(Utf16OfUtf8(utf8)); }

int TextHeight() {
  TFlat2DGraphics* s = ActiveDrawState();
  return s && s->image_font ? s->image_font->Height() : 0;
}

int SetImageFont(const ImageFontRef& font) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->image_font = font ? font : DefaultImageFont;
  return 0;
}

ImageFontRef GetImageFont() {
  TFlat2DGraphics* s = ActiveDrawState();
  return s ? s->image_font : nullptr;
}

}  // namespace engine
