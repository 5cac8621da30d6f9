#include "image_files/image_file_loader.h"

#include <cstring>
#include <optional>
#include <vector>

#include "image_files/bmp_rle.h"
#include "image_files/image_limits.h"
#include "image_files/jpeg_segments.h"
#include "image_files/png_chunks.h"
#include "image_files/stb_decoder.h"
#include "image_files/uncompressed_size.h"

namespace engine {
namespace {

using stb::Format;

const char* NameOf(Format format) {
  switch (format) {
    case Format::PNG: return "PNG";
    case Format::JPEG: return "JPEG";
    case Format::BMP: return "BMP";
    case Format::TGA: return "TGA";
  }
  return "image";
}

// TGA files have no signature: a header whose fields all make sense is one.
bool LooksLikeTga(const uint8_t* d, size_t size) {
  if (size < 18) return false;
  const unsigned mapType = d[1], type = d[2], mapBits = d[7], bits = d[16];
  const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11,
             colour = type == 2 || type == 10;
  if (!mapped && !grey && !colour) return false;
  if (mapType > 1 || (mapped && mapType != 1)) return false;
  if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
    return false;
  if (mapped) return bits == 8 || bits == 16;
  if (grey) return bits == 8 || bits == 16;
  return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The format of a file, or none the loader reads.
std::optional<Format> FormatOf(const uint8_t* d, size_t size) {
  if (IsPngSignature(d, size)) return Format::PNG;
  if (size >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return Format::JPEG;
  if (IsBmpSignature(d, size)) return Format::BMP;
  if (LooksLikeTga(d, size)) return Format::TGA;
  return std::nullopt;
}

// The rest of the stream, up to the file limit; false when it is longer.
bool ReadRest(TStream& stream, std::vector<uint8_t>& bytes) {
  const int64_t left = stream.Size() - stream.Pos();
  if (left > kMaxImageFileBytes) return false;
  bytes.resize(static_cast<size_t>(left > 0 ? left : 0));
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  return true;
}

bool WithinLimits(const stb::Header& h, std::string& reason) {
  if (h.width <= 0 || h.height <= 0) {
    reason = "a size of " + std::to_string(h.width) + " x " + std::to_string(h.height);
    return false;
  }
  if (h.width > kMaxImageSide || h.height > kMaxImageSide ||
      int64_t{h.width} * h.height * 4 > kMaxImageBytes) {
    reason = std::to_string(h.width) + " x " + std::to_string(h.height) +
             " pixels is more than an image may have";
    return false;
  }
  return true;
}

PixmapRef Decode(Format format, const uint8_t* data, size_t size, std::string& reason) {
  std::vector<uint8_t> plainBmp;
  if (format == Format::PNG && !CheckPngChunks(data, size, reason)) return nullptr;
  if (format == Format::JPEG && !CheckJpegSegments(data, size, reason)) return nullptr;
  if (format == Format::BMP && !UncompressedBmpIsWhole(data, size, reason)) return nullptr;
  if (format == Format::TGA && !UncompressedTgaIsWhole(data, size, reason)) return nullptr;
  if (format == Format::BMP && IsRunLengthBmp(data, size)) {
    if (!ExpandRunLengthBmp(data, size, plainBmp, reason)) return nullptr;
    data = plainBmp.data(), size = plainBmp.size();
  }
  stb::Header header;
  if (!stb::ReadHeader(format, data, size, header, reason) || !WithinLimits(header, reason))
    return nullptr;

  const bool alpha = header.channels == 2 || header.channels == 4;
  const int channels = alpha ? 4 : 3;
  const int64_t pixels = int64_t{header.width} * header.height;
  auto decoded =
      stb::Decode(data, size, channels, DecoderMemoryBudget(pixels, int64_t(size)), reason);
  if (!decoded) return nullptr;

  auto pixmap = TPixmap::Create(header.width, header.height,
                                alpha ? PixelFormatRGBA8888 : PixelFormatRGB888, 4);
  if (!pixmap) {
    reason = "no memory for the pixels";
    return nullptr;
  }
  const size_t row = static_cast<size_t>(header.width) * channels;
  for (int y = 0; y < header.height; ++y)
    std::memcpy(pixmap->PixelPtr(0, y), decoded.get() + row * static_cast<size_t>(y), row);
  return pixmap;
}

}  // namespace

PixmapRef TImageFileLoader::LoadPixmap(TStream& stream, std::string& reason) {
  std::vector<uint8_t> bytes;
  if (!ReadRest(stream, bytes)) {
    reason = "the file is larger than an image file may be";
    return nullptr;
  }
  const auto format = FormatOf(bytes.data(), bytes.size());
  if (!format) return nullptr;
  auto pixmap = Decode(*format, bytes.data(), bytes.size(), reason);
  if (!pixmap) reason = std::string(NameOf(*format)) + ": " + reason;
  return pixmap;
}

void AddImageFileLoaders() {
  static const auto loader = std::make_shared<TImageFileLoader>();
  AddPixmapLoader(loader);
}

}  // namespace engine
