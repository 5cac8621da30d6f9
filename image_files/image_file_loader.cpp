/*
 * Reads what is left of a stream, tells the format from the bytes and hands them to that format's
 * decoder. PNG, JPEG and BMP are known by their signatures; TGA has none, so it is tried last, on
 * the sense of its header. BMP and TGA go through stb only after checks that the file is whole,
 * and run-length BMPs are rewritten as plain 8-bit ones first. A failed decode returns null with
 * the format's name before the reason; an unknown format returns null and leaves `reason`
 * unchanged.
 */
#include "image_files/image_file_loader.h"

#include <cstring>
#include <optional>
#include <vector>

#include "image_files/bmp_rle.h"
#include "image_files/image_limits.h"
#include "image_files/image_pixmap.h"
#include "image_files/jpeg_decoder.h"
#include "image_files/png_decoder.h"
#include "image_files/stb_decoder.h"
#include "image_files/tga_colour_map.h"
#include "image_files/uncompressed_size.h"

namespace engine {
namespace {

enum class Format { PNG, JPEG, BMP, TGA };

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
  // Mapped types (1 and 9) need a colour map of type 1, and any map type above 1 is refused.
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
  if (IsJpegSignature(d, size)) return Format::JPEG;
  if (IsBmpSignature(d, size)) return Format::BMP;
  if (LooksLikeTga(d, size)) return Format::TGA;
  return std::nullopt;
}

// The rest of the stream, up to the file limit; false when it is longer.
bool ReadRest(TStream& stream, std::vector<uint8_t>& bytes) {
  // A negative count left is read as nothing, which gives an empty buffer.
  const int64_t left = stream.Size() - stream.Pos();
  if (left > kMaxImageFileBytes) return false;
  bytes.resize(static_cast<size_t>(left > 0 ? left : 0));
  // The buffer is cut down to the count `Read` returns, so a short read leaves no zero bytes at
  // its end.
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  return true;
}

// BMP and TGA through stb_image, after the checks it needs.
PixmapRef DecodeWithStb(stb::Format format, const uint8_t* data, size_t size, std::string& reason) {
  std::vector<uint8_t> plainBmp;
  if (format == stb::Format::BMP) {
    if (!UncompressedBmpIsWhole(data, size, reason)) return nullptr;
    if (IsRunLengthBmp(data, size)) {
      if (!ExpandRunLengthBmp(data, size, plainBmp, reason)) return nullptr;
      // From here on `data` points into `plainBmp`, which lives until the function returns, so the
      // stb calls below can use it.
      data = plainBmp.data(), size = plainBmp.size();
    }
  } else if (!TgaIsWhole(data, size, reason) || !TgaIndicesInColourMap(data, size, reason)) {
    return nullptr;
  }
  stb::Header header;
  if (!stb::ReadHeader(format, data, size, header, reason) ||
      !ImageSizeAllowed(header.width, header.height, reason))
    return nullptr;

  // Grey with alpha (2) and RGBA (4) decode to four channels, and grey (1) and RGB (3) to three.
  // So grey comes out as RGB.
  const bool alpha = header.channels == 2 || header.channels == 4;
  const int channels = alpha ? 4 : 3;
  const int64_t pixels = int64_t{header.width} * header.height;
  auto decoded =
      stb::Decode(data, size, channels, DecoderMemoryBudget(pixels, int64_t(size)), reason);
  if (!decoded) return nullptr;
  auto pixmap = NewImagePixmap(header.width, header.height, alpha, reason);
  if (!pixmap) return nullptr;
  // stb's rows are packed: for example 10 pixels at 3 channels gives 30 bytes. Each row is copied
  // through `PixelPtr`, so the pixmap's own row layout is kept.
  const size_t row = static_cast<size_t>(header.width) * channels;
  for (int y = 0; y < header.height; ++y)
    std::memcpy(pixmap->PixelPtr(0, y), decoded.get() + row * static_cast<size_t>(y), row);
  return pixmap;
}

PixmapRef Decode(Format format, const uint8_t* data, size_t size, std::string& reason) {
  switch (format) {
    case Format::PNG: return DecodePng(data, size, reason);
    case Format::JPEG: return DecodeJpeg(data, size, reason);
    case Format::BMP: return DecodeWithStb(stb::Format::BMP, data, size, reason);
    case Format::TGA: return DecodeWithStb(stb::Format::TGA, data, size, reason);
  }
  return nullptr;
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
  // For example, "BMP: the pixels start outside the file".
  if (!pixmap) reason = std::string(NameOf(*format)) + ": " + reason;
  return pixmap;
}

}  // namespace engine
