#include "image_files/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "base/decoder_memory.h"
#include "image_files/image_limits.h"
#include "image_files/image_pixmap.h"

namespace engine {
namespace {

// What the library's callbacks see: the file, and what went wrong.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool endedEarly = false;
  bool dataOverflows = false;
  char message[160] = "";
};

Source& SourceOf(png_structp png) { return *static_cast<Source*>(png_get_io_ptr(png)); }

void ReadData(png_structp png, png_bytep out, size_t count) {
  Source& s = SourceOf(png);
  if (count > s.size - s.pos) {
    s.endedEarly = true;
    png_error(png, kFileEndsEarly);
  }
  std::memcpy(out, s.data + s.pos, count);
  s.pos += count;
}

// libpng's errors end in a jump back to the setjmp of the step that was
// running. Its warnings (an unknown or damaged ancillary chunk) are no reason
// to refuse a picture, except compressed data that goes on past the pixels
// the header states: a header that disagrees with the data (and a few bytes
// that would inflate to gigabytes, once the header is made small).
void OnError(png_structp png, png_const_charp message) {
  Source* s = static_cast<Source*>(png_get_error_ptr(png));
  std::strncpy(s->message, message, sizeof s->message - 1);
  png_longjmp(png, 1);
}
void OnWarning(png_structp png, png_const_charp message) {
  Source* s = static_cast<Source*>(png_get_error_ptr(png));
  if (std::strstr(message, "Extra compressed data") || std::strstr(message, "Too much image data"))
    s->dataOverflows = true;
}

png_voidp Allocate(png_structp, png_alloc_size_t size) { return decoder_memory::Allocate(size); }
void Release(png_structp, png_voidp block) { decoder_memory::Release(block); }

// The steps that run the library stand alone: a jump out of libpng lands in
// a frame that holds nothing with a destructor.
struct Layout {
  png_uint_32 width = 0, height = 0;
  bool alpha = false;
  size_t rowBytes = 0;
};

bool ReadLayout(png_structp png, png_infop info, Layout* layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  layout->alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);  // palette to colour, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  layout->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

bool IsPngSignature(const uint8_t* data, size_t size) {
  return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

PixmapRef DecodePng(const uint8_t* data, size_t size, std::string& reason) {
  Source source{data, size};
  // The budget from the size the header claims (checked against the limits
  // when the header is read).
  auto side = [&](size_t at) {
    return size >= at + 4 ? std::min<int64_t>(png_get_uint_32(data + at), kMaxImageSide) : 0;
  };
  decoder_memory::Budget budget(DecoderMemoryBudget(side(16) * side(20), int64_t(size)));
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning,
                                             nullptr, Allocate, Release);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  struct Done {
    png_structp& png;
    png_infop& info;
    ~Done() { png_destroy_read_struct(&png, &info, nullptr); }
  } done{png, info};
  if (!info) {
    reason = "no memory for the decoder";
    return nullptr;
  }
  png_set_read_fn(png, &source, ReadData);

  auto failed = [&]() -> PixmapRef {
    if (source.endedEarly) {
      reason = kFileEndsEarly;
    } else if (budget.Exceeded()) {
      reason = kNeedsTooMuchMemory;
    } else {
      reason = source.message[0] ? source.message : "cannot be decoded";
    }
    return nullptr;
  };
  Layout layout;
  if (!ReadLayout(png, info, &layout)) return failed();
  PixmapRef pixmap = NewImagePixmap(int(layout.width), int(layout.height), layout.alpha, reason);
  if (!pixmap) return nullptr;
  if (layout.rowBytes != size_t(layout.width) * BytesPerPixel[pixmap->format]) {
    reason = "an unexpected row layout";
    return nullptr;
  }
  std::vector<png_bytep> rows(layout.height);
  for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = pixmap->PixelPtr(0, int(y));
  if (!ReadRows(png, info, rows.data())) return failed();
  if (source.dataOverflows) {
    reason = "more image data than its size holds";
    return nullptr;
  }
  return pixmap;
}

}  // namespace engine
