// PNG files for the tools and the scripted runs: 8-bit RGB or RGBA pictures,
// written row by row.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace engine::testing {

// Writes a width x height picture as `colorType` (PNG_COLOR_TYPE_RGB or
// PNG_COLOR_TYPE_RGBA); rowAt(y) points at row y, the top row being 0. False
// when the file cannot be made or written.
template <typename RowAt>
bool WritePng(const std::string& path, int width, int height, int colorType, RowAt rowAt) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports a failure by jumping back here.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rowAt(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace engine::testing
