#include "image_files/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // libjpeg's header needs FILE declared before it
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <vector>

#include "image_files/image_limits.h"
#include "image_files/image_pixmap.h"

namespace engine {
namespace {

// A progressive file may have any number of scans, each decoded in full:
// a few kilobytes of them could take minutes. Real encoders write about ten.
constexpr int kMaxScans = 500;

// What the library's callbacks see, and what went wrong. Errors end in a
// jump back to the setjmp of the step that was running.
struct Errors {
  jpeg_error_mgr library;
  std::jmp_buf jump;
  bool endedEarly = false;
  bool tooManyScans = false;
  char message[JMSG_LENGTH_MAX] = "";
};

Errors& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<Errors*>(info->err); }

void OnError(j_common_ptr info) {
  Errors& e = ErrorsOf(info);
  e.library.format_message(info, e.message);
  std::longjmp(e.jump, 1);
}

// Warnings are damage the library decodes past, except the end of the data
// before the end of the picture (the file, or its coded data before the
// next marker): the library would make up the rest.
void OnMessage(j_common_ptr info, int level) {
  Errors& e = ErrorsOf(info);
  const int code = e.library.msg_code;
  if (level == -1 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
    e.endedEarly = true;
    std::longjmp(e.jump, 1);
  }
}

void OnProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    ErrorsOf(info).tooManyScans = true;
    std::longjmp(ErrorsOf(info).jump, 1);
  }
}

bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// The steps that run the library stand alone: a jump out of libjpeg lands in
// a frame that holds nothing with a destructor.
bool ReadHeader(jpeg_decompress_struct* info, Errors* errors, jpeg_progress_mgr* progress,
                const uint8_t* data, size_t size) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(info);
  info->progress = progress;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  jpeg_read_header(info, TRUE);
  return true;
}

bool Start(jpeg_decompress_struct* info, Errors* errors, long memoryBudget) {
  if (setjmp(errors->jump)) return false;
  // What the library's large buffers (a progressive file's coefficients)
  // may take; past it, the library asks for a backing store it has none of.
  info->mem->max_memory_to_use = memoryBudget;
  info->out_color_space = IsCmyk(*info) ? JCS_CMYK : JCS_RGB;
  info->dct_method = JDCT_ISLOW;
  info->do_fancy_upsampling = TRUE;
  jpeg_start_decompress(info);  // a progressive file's scans are all read here
  return true;
}

// Adobe's CMYK is stored inverted (the ink's absence): red is what cyan and
// black leave of the light, and so on.
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb, JDIMENSION width) {
  auto times = [](int a, int b) {
    const int t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
  };
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    rgb[0] = times(cmyk[0], cmyk[3]);
    rgb[1] = times(cmyk[1], cmyk[3]);
    rgb[2] = times(cmyk[2], cmyk[3]);
  }
}

// The rows straight into the picture; CMYK rows through `cmykRow`.
bool ReadRows(jpeg_decompress_struct* info, Errors* errors, uint8_t** rows, uint8_t* cmykRow) {
  if (setjmp(errors->jump)) return false;
  while (info->output_scanline < info->output_height) {
    if (cmykRow) {
      uint8_t* row = rows[info->output_scanline];
      jpeg_read_scanlines(info, &cmykRow, 1);
      CmykToRgb(cmykRow, row, info->output_width);
    } else {
      jpeg_read_scanlines(info, rows + info->output_scanline,
                          info->output_height - info->output_scanline);
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

void Destroy(jpeg_decompress_struct* info, Errors* errors) {
  if (setjmp(errors->jump)) return;
  jpeg_destroy_decompress(info);
}

}  // namespace

bool IsJpegSignature(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

PixmapRef DecodeJpeg(const uint8_t* data, size_t size, std::string& reason) {
  jpeg_decompress_struct info{};
  Errors errors;
  info.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = OnError;
  errors.library.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  struct Done {
    jpeg_decompress_struct* info;
    Errors* errors;
    ~Done() { Destroy(info, errors); }
  } done{&info, &errors};

  auto failed = [&]() -> PixmapRef {
    if (errors.endedEarly) {
      reason = kFileEndsEarly;
    } else if (errors.tooManyScans) {
      reason = "more than " + std::to_string(kMaxScans) + " scans";
    } else if (errors.library.msg_code == JERR_NO_BACKING_STORE ||
               errors.library.msg_code == JERR_OUT_OF_MEMORY) {
      reason = kNeedsTooMuchMemory;
    } else {
      reason = errors.message[0] ? errors.message : "cannot be decoded";
    }
    return nullptr;
  };
  if (!ReadHeader(&info, &errors, &progress, data, size)) return failed();
  // The limits before anything of the picture is decoded.
  const int64_t width = info.image_width, height = info.image_height;
  if (!ImageSizeAllowed(width, height, reason)) return nullptr;
  const int64_t budget = DecoderMemoryBudget(width * height, int64_t(size));
  if (!Start(&info, &errors, long(std::min<int64_t>(budget, LONG_MAX)))) return failed();
  PixmapRef pixmap = NewImagePixmap(int(width), int(height), false, reason);
  if (!pixmap) return nullptr;
  if (info.output_width != width || info.output_height != height ||
      info.output_components != (IsCmyk(info) ? 4 : 3)) {
    reason = "an unexpected output layout";
    return nullptr;
  }
  std::vector<uint8_t*> rows(static_cast<size_t>(height));
  for (int64_t y = 0; y < height; ++y) rows[size_t(y)] = pixmap->PixelPtr(0, int(y));
  std::vector<uint8_t> cmykRow(IsCmyk(info) ? size_t(width) * 4 : 0);
  if (!ReadRows(&info, &errors, rows.data(), cmykRow.empty() ? nullptr : cmykRow.data()))
    return failed();
  return pixmap;
}

}  // namespace engine
