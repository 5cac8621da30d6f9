// Benchmark of the image file loader: a 2048 x 2048 picture written as PNG and
// as JPEG (quality 90, 4:2:0), decoded by the engine's loader (file to
// pixmap) and, in the same run and turn by turn, by Debian's libpng and
// libjpeg-turbo called directly (file to RGB rows). Prints the median and
// fastest time of each and the loader's time as a multiple of the library's:
// the loader decodes with the same libraries, so the multiple is what it
// adds (reading the file, its checks, the pixmap).
//
// The picture is smooth colour with a little noise, as a photograph or a
// painted backdrop is; its files are made by the same two libraries.
#include <png.h>
// clang-format off
#include <stdio.h>  // libjpeg's header needs FILE declared before it
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image_files/image_loading.h"
#include "io/io_error.h"
#include "tools/bench_figures.h"

namespace {

constexpr int kSide = 2048;
constexpr int kRuns = 15;

std::vector<uint8_t> MakePicture() {
  std::vector<uint8_t> rgb(size_t{kSide} * kSide * 3);
  uint32_t noise = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
      const double u = x / 97.0, v = y / 131.0;
      const double base[3] = {128 + 90 * std::sin(u) * std::cos(v * 0.7),
                              128 + 90 * std::sin(v + u * 0.3), 128 + 90 * std::cos(u * 0.5 - v)};
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        p[c] = static_cast<uint8_t>(std::clamp(base[c] + (noise >> 28) - 8.0, 0.0, 255.0));
      }
    }
  return rgb;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool WriteJpeg(const std::string& path, const std::vector<uint8_t>& rgb) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, file);
  c.image_width = c.image_height = kSide;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    auto* row = const_cast<JSAMPROW>(&rgb[size_t(c.next_scanline) * kSide * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(file);
  return true;
}

bool DecodeWithLibpng(const std::string& path, std::vector<uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
}

bool DecodeWithLibjpeg(const std::string& path, std::vector<uint8_t>& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct d{};
  jpeg_error_mgr errors{};
  d.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, file);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  out.resize(size_t(d.output_width) * d.output_height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &out[size_t(d.output_scanline) * d.output_width * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(file);
  return true;
}

double Milliseconds(const std::function<bool()>& decode) {
  const auto start = std::chrono::steady_clock::now();
  if (!decode()) {
    std::fprintf(stderr, "a decode failed: %s\n", engine::LastIOError().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void Compare(const char* format, const std::string& path, const std::function<bool()>& library,
             const char* libraryName) {
  std::vector<double> ours, theirs;
  auto loader = [&] { return engine::LoadPixmap(path) != nullptr; };
  for (int run = 0; run < kRuns; ++run) {  // turn by turn: machine noise hits both alike
    ours.push_back(Milliseconds(loader));
    theirs.push_back(Milliseconds(library));
  }
  const double ourMedian = bench::Percentile(ours, 0.5),
               theirMedian = bench::Percentile(theirs, 0.5);
  std::printf(
      "%-5s %8.1f KiB  engine loader %7.1f ms (fastest %7.1f)   %-13s %7.1f ms (fastest %7.1f)"
      "   ratio %.2f\n",
      format, std::filesystem::file_size(path) / 1024.0, ourMedian, bench::Percentile(ours, 0),
      libraryName, theirMedian, bench::Percentile(theirs, 0), ourMedian / theirMedian);
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / "climber-bench-image-files";
  std::filesystem::create_directories(folder);
  const std::string png = (folder / "picture.png").string(),
                    jpeg = (folder / "picture.jpg").string();
  const auto rgb = MakePicture();
  if (!WritePng(png, rgb) || !WriteJpeg(jpeg, rgb)) {
    std::fprintf(stderr, "could not write the pictures in %s\n", folder.string().c_str());
    return 1;
  }
  std::printf("%d x %d, median of %d decodes each, file to pixels\n", kSide, kSide, kRuns);
  std::vector<uint8_t> out;
  Compare(
      "PNG", png, [&] { return DecodeWithLibpng(png, out); }, "libpng");
  Compare(
      "JPEG", jpeg, [&] { return DecodeWithLibjpeg(jpeg, out); }, "libjpeg-turbo");
  std::filesystem::remove_all(folder);
  return 0;
}
