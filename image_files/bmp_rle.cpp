#include "image_files/bmp_rle.h"

#include <cstring>

#include "image_files/image_limits.h"
#include "image_files/little_endian.h"

namespace engine {
namespace {

constexpr size_t kFileHeader = 14, kInfoHeader = 40;
constexpr uint32_t kRle8 = 1, kRle4 = 2;

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& out, size_t at, unsigned v) {
  out[at] = static_cast<uint8_t>(v), out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The runs of a bottom-up image, drawn into rows of palette indices.
class RunDecoder {
public:
  RunDecoder(uint8_t* rows, size_t pitch, int width, int height, bool fourBits)
      : rows_(rows), pitch_(pitch), width_(width), height_(height), fourBits_(fourBits) {}

  // False when the runs end before the end-of-image mark.
  bool Run(const uint8_t* in, size_t size) {
    size_t pos = 0;
    // A literal's padding byte may lie past the last byte: pos may pass size.
    while (pos + 2 <= size) {
      const unsigned count = in[pos], value = in[pos + 1];
      pos += 2;
      if (count > 0) {  // a run of one value (two alternating ones in 4 bits)
        for (unsigned i = 0; i < count; ++i)
          Put(fourBits_ ? ((i & 1) ? value & 15 : value >> 4) : value);
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x_ = 0, ++y_;
          break;
        case 1:  // end of image
          return true;
        case 2:  // a jump right and up
          if (size - pos < 2) return false;
          x_ += in[pos], y_ += in[pos + 1];
          pos += 2;
          break;
        default: {  // `value` pixels as they are, padded to an even byte count
          const size_t bytes = fourBits_ ? (value + 1) / 2 : value;
          if (size - pos < bytes) return false;
          for (unsigned i = 0; i < value; ++i)
            Put(fourBits_ ? ((i & 1) ? in[pos + i / 2] & 15 : in[pos + i / 2] >> 4) : in[pos + i]);
          pos += bytes + (bytes & 1);
        }
      }
      if (y_ >= height_) return true;  // jumped or stepped past the top: nothing more to draw
    }
    return false;
  }

private:
  void Put(unsigned index) {
    if (x_ < width_ && y_ < height_)
      rows_[static_cast<size_t>(y_) * pitch_ + static_cast<size_t>(x_)] =
          static_cast<uint8_t>(index);
    ++x_;
  }

  uint8_t* rows_;
  size_t pitch_;
  int width_, height_;
  bool fourBits_;
  int64_t x_ = 0;  // grows past the width with runs that run off the line
  int y_ = 0;
};

}  // namespace

bool IsBmpSignature(const uint8_t* data, size_t size) {
  return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool IsRunLengthBmp(const uint8_t* data, size_t size) {
  if (!IsBmpSignature(data, size) || size < kFileHeader + kInfoHeader) return false;
  if (Little32(data + kFileHeader) < kInfoHeader) return false;  // an OS/2 header has no runs
  const uint32_t compression = Little32(data + kFileHeader + 16);
  return compression == kRle8 || compression == kRle4;
}

bool ExpandRunLengthBmp(const uint8_t* data, size_t size, std::vector<uint8_t>& plain,
                        std::string& reason) {
  const uint8_t* info = data + kFileHeader;
  const uint32_t infoSize = Little32(info);
  const int32_t width = static_cast<int32_t>(Little32(info + 4));
  const int32_t height = static_cast<int32_t>(Little32(info + 8));
  const unsigned bits = Little16(info + 14);
  const uint32_t compression = Little32(info + 16);
  uint32_t colours = Little32(info + 32);
  const uint32_t pixelsAt = Little32(data + 10);

  if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4)) {
    reason = "run-length pixels of " + std::to_string(bits) + " bits";
    return false;
  }
  // Runs go bottom up only: a top-down (negative) height is not allowed.
  if (width <= 0 || height <= 0) {
    reason = "a size of " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  if (width > kMaxImageSide || height > kMaxImageSide ||
      int64_t{width} * height * 4 > kMaxImageBytes) {
    reason = std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
    return false;
  }
  if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
  const size_t paletteAt = kFileHeader + size_t{infoSize};
  if (infoSize > size - kFileHeader || size - kFileHeader - infoSize < size_t{colours} * 4) {
    reason = kFileEndsEarly;
    return false;
  }
  if (pixelsAt < paletteAt + size_t{colours} * 4 || pixelsAt > size) {
    reason = "the pixels start outside the file";
    return false;
  }

  const size_t pitch = (static_cast<size_t>(width) + 3) & ~size_t{3};
  const size_t header = kFileHeader + kInfoHeader + size_t{colours} * 4;
  plain.assign(header + pitch * static_cast<size_t>(height), 0);
  plain[0] = 'B', plain[1] = 'M';
  Put32(plain, 2, static_cast<uint32_t>(plain.size()));
  Put32(plain, 10, static_cast<uint32_t>(header));
  Put32(plain, 14, kInfoHeader);
  Put32(plain, 18, static_cast<uint32_t>(width));
  Put32(plain, 22, static_cast<uint32_t>(height));
  Put16(plain, 26, 1);  // planes
  Put16(plain, 28, 8);  // bits a pixel; compression 0 (none)
  Put32(plain, 34, static_cast<uint32_t>(pitch * static_cast<size_t>(height)));
  Put32(plain, 46, colours);
  std::memcpy(plain.data() + kFileHeader + kInfoHeader, data + paletteAt, size_t{colours} * 4);

  RunDecoder runs(plain.data() + header, pitch, width, height, compression == kRle4);
  if (!runs.Run(data + pixelsAt, size - pixelsAt)) {
    reason = kFileEndsEarly;
    return false;
  }
  return true;
}

}  // namespace engine
