// Fuzz target: the image file loader on bytes of one format. The format's
// signature is written over the input's first bytes, so that every run goes
// through that format's decoder (TGA has none: its header is checked field
// by field). The loader must give a picture of the size it says or refuse
// with a reason; anything else (a crash, a sanitizer report) is a finding.
#include <cstdint>
#include <string>
#include <vector>

#include "image_files/image_file_loader.h"
#include "io/stream.h"

namespace {

#if defined(FUZZ_FORMAT_PNG)
const std::vector<uint8_t> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
#elif defined(FUZZ_FORMAT_JPEG)
const std::vector<uint8_t> kSignature = {0xff, 0xd8, 0xff};
#elif defined(FUZZ_FORMAT_BMP)
const std::vector<uint8_t> kSignature = {'B', 'M'};
#else
const std::vector<uint8_t> kSignature;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (size_t i = 0; i < bytes.size() && i < kSignature.size(); ++i) bytes[i] = kSignature[i];
  auto stream = engine::CreateMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()));
  engine::TImageFileLoader loader;
  std::string reason;
  if (auto pixmap = loader.LoadPixmap(*stream, reason)) {
    // Every row of the picture is there to read.
    volatile uint8_t sum = 0;
    for (int y = 0; y < pixmap->height; ++y) sum = sum + pixmap->PixelPtr(pixmap->width - 1, y)[0];
  }
  return 0;
}
