#include "font_files/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string_view>

#include "draw/pixmap.h"
#include "font_files/font_file_loader.h"

namespace engine {
namespace {

// FreeType's own words for its errors, from its table of them.
struct ErrorWords {
  int code;
  const char* text;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
  { 0, nullptr }          \
  }                       \
  ;
const ErrorWords kErrorWords[] =
#include FT_ERRORS_H

    const char * ErrorText(FT_Error error) {
  for (const auto& e : kErrorWords)
    if (e.text && e.code == error) return e.text;
  return "unknown error";
}

// One FreeType library for all fonts, alive while any font is.
struct Library {
  FT_Library library = nullptr;
  ~Library() {
    if (library) FT_Done_FreeType(library);
  }
  static std::shared_ptr<Library> Shared() {
    static std::weak_ptr<Library> shared;
    auto lib = shared.lock();
    if (lib) return lib;
    lib = std::make_shared<Library>();
    if (FT_Init_FreeType(&lib->library) != 0) return nullptr;
    shared = lib;
    return lib;
  }
};

// The first four bytes of a TrueType or OpenType font or collection.
bool IsSfntSignature(const std::vector<uint8_t>& b) {
  if (b.size() < 4) return false;
  const std::string_view tag(reinterpret_cast<const char*>(b.data()), 4);
  return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Whether every table the (first) font's directory lists lies within the
// file. FreeType loads a font whose optional tables are cut off without a
// word; a file cut short is refused instead, as damaged image files are.
bool TablesWithinFile(const std::vector<uint8_t>& b) {
  const uint64_t size = b.size();
  uint64_t directory = 0;
  if (std::string_view(reinterpret_cast<const char*>(b.data()), 4) == "ttcf") {
    if (size < 16 || BigEndian32(b, 8) == 0) return false;
    directory = BigEndian32(b, 12);
  }
  if (directory + 12 > size) return false;
  const uint64_t tables = uint64_t{b[directory + 4]} << 8 | b[directory + 5];
  if (directory + 12 + 16 * tables > size) return false;
  for (uint64_t i = 0; i < tables; ++i) {
    const size_t record = static_cast<size_t>(directory + 12 + 16 * i);
    if (uint64_t{BigEndian32(b, record + 8)} + BigEndian32(b, record + 12) > size) return false;
  }
  return true;
}

// Whole pixels of a 26.6 or a 16.16 fixed-point value, rounded.
int Round26_6(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }
int Round16_16(FT_Fixed v) { return static_cast<int>((v + 0x8000) >> 16); }

class TFreeTypeGlyph : public TGlyph {
public:
  PixmapRef pixels;
  float advance = 0;
  int x = 0, y = 0, w = 0, h = 0;

  ObjectRef Pixels() override { return pixels; }
  float Advance() override { return advance; }
  int GetRect(int* rx, int* ry, int* rw, int* rh) override {
    if (rx) *rx = x;
    if (ry) *ry = y;
    if (rw) *rw = w;
    if (rh) *rh = h;
    return 0;
  }
};

class TFreeTypeFont : public TFont {
public:
  TFreeTypeFont(std::shared_ptr<Library> library, std::vector<uint8_t> bytes, int style)
      : library_(std::move(library)), bytes_(std::move(bytes)), style_(style) {}
  ~TFreeTypeFont() override {
    if (face_) FT_Done_Face(face_);
  }

  // Opens the face and sets its size; false with a reason when it cannot.
  bool Open(int size, std::string& reason) {
    if (!TablesWithinFile(bytes_)) {
      reason = "the file is damaged or cut short";
      return false;
    }
    const FT_Error error = FT_New_Memory_Face(library_->library, bytes_.data(),
                                              static_cast<FT_Long>(bytes_.size()), 0, &face_);
    if (error) {
      face_ = nullptr;
      // FreeType tells a file too damaged to read as no font of its formats.
      reason = error == FT_Err_Unknown_File_Format || error == FT_Err_Invalid_Stream_Operation
                   ? "the file is damaged or cut short"
                   : ErrorText(error);
      return false;
    }
    if (!FT_IS_SCALABLE(face_)) {
      reason = "a bitmap font; the loader reads outline fonts";
      return false;
    }
    if (face_->num_glyphs <= 0) {
      reason = "the font has no glyphs";
      return false;
    }
    if (size < kMinFontSize || size > kMaxFontSize) {
      reason = "size " + std::to_string(size) + " is not one a font is drawn at (" +
               std::to_string(kMinFontSize) + " to " + std::to_string(kMaxFontSize) + " pixels)";
      return false;
    }
    if (const FT_Error e = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size))) {
      reason = ErrorText(e);
      return false;
    }
    const FT_Size_Metrics& m = face_->size->metrics;
    ascent_ = Round26_6(m.ascender);
    height_ = Round26_6(m.height);
    if (height_ < 1) height_ = Round26_6(m.ascender - m.descender);
    if (height_ < 1) height_ = size;
    // The missing-glyph shape must load: a font whose glyphs cannot be read
    // (a cut-short file, a broken outline table) is refused here rather than
    // drawing nothing later.
    if (const FT_Error e = FT_Load_Glyph(face_, 0, kLoadFlags)) {
      reason = std::string("its glyphs cannot be read (") + ErrorText(e) + ")";
      return false;
    }
    return true;
  }

  int Style() override { return style_; }
  int Height() override { return height_; }
  int CountGlyphs() override { return static_cast<int>(face_->num_glyphs); }

  int CharToGlyph(int c) override {
    if (c < 32 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF) return -1;
    return static_cast<int>(FT_Get_Char_Index(face_, static_cast<FT_ULong>(c)));
  }

  float Kerning(int left, int right) override {
    if (!FT_HAS_KERNING(face_) || left < 0 || right < 0) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(face_, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right),
                       FT_KERNING_DEFAULT, &k))
      return 0;
    return static_cast<float>(Round26_6(k.x));
  }

  std::shared_ptr<TGlyph> LoadGlyph(int index) override {
    if (index < 0 || index >= CountGlyphs()) return nullptr;
    if (FT_Load_Glyph(face_, static_cast<FT_UInt>(index), kLoadFlags)) return nullptr;
    const FT_GlyphSlot slot = face_->glyph;
    auto glyph = std::make_shared<TFreeTypeGlyph>();
    glyph->advance = static_cast<float>(Round16_16(slot->linearHoriAdvance));
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
      return glyph;  // a space, or nothing to see
    glyph->w = static_cast<int>(bitmap.width);
    glyph->h = static_cast<int>(bitmap.rows);
    glyph->x = slot->bitmap_left;
    glyph->y = ascent_ - slot->bitmap_top;
    glyph->pixels = TPixmap::Create(glyph->w, glyph->h, PixelFormatRGBA8888, 4);
    if (!glyph->pixels) return glyph;
    const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < glyph->h; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      uint8_t* out = glyph->pixels->PixelPtr(0, y);
      for (int x = 0; x < glyph->w; ++x, out += 4) {
        out[0] = out[1] = out[2] = 255;
        out[3] = static_cast<uint8_t>(row[x] * 255 / levels);
      }
    }
    return glyph;
  }

private:
  // Unhinted outlines, rendered with 256 levels of coverage: the same shapes
  // at every size and on every build, as the font's designer drew them.
  static constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;

  std::shared_ptr<Library> library_;
  std::vector<uint8_t> bytes_;  // FreeType reads the face from them while it is open
  FT_Face face_ = nullptr;
  int style_ = 0, ascent_ = 0, height_ = 0;
};

}  // namespace

std::shared_ptr<TFont> OpenFreeTypeFont(std::vector<uint8_t> bytes, int size, int style,
                                        std::string& reason) {
  reason.clear();
  if (!IsSfntSignature(bytes)) return nullptr;  // some other kind of file
  auto library = Library::Shared();
  if (!library) {
    reason = "FreeType could not start";
    return nullptr;
  }
  auto font = std::make_shared<TFreeTypeFont>(std::move(library), std::move(bytes), style);
  if (font->Open(size, reason)) return font;
  return nullptr;
}

}  // namespace engine
