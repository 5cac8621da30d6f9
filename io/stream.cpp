// Typed reads and writes on any stream, and the memory stream.
#include "io/stream.h"

#include <algorithm>
#include <cstring>

#include "base/unicode.h"

namespace engine {

// --- numbers ----------------------------------------------------------------

namespace {
// The bits of one type as another of the same size (std::bit_cast, which
// the web build's library lacks).
template <typename To, typename From>
To BitsAs(From from) {
  // The sizes must match exactly, so a float goes only to or from a 32-bit integer.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
}  // namespace

uint64_t TStream::ReadNumber(int size) {
  // Zeroed first, so bytes a short read leaves out count as 0. Size must be 1 to 8.
  unsigned char bytes[8] = {};
  Read(bytes, size);
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) {
    // Little-endian puts bytes[0] lowest. The bytes 01 02 read as size 2 give 0x0201 little-endian
    // and 0x0102 big-endian.
    const int shift = byteOrder_ == ByteOrder::LittleEndian ? 8 * i : 8 * (size - 1 - i);
    value |= uint64_t{bytes[i]} << shift;
  }
  return value;
}

bool TStream::WriteNumber(uint64_t value, int size) {
  unsigned char bytes[8];
  for (int i = 0; i < size; ++i) {
    const int shift = byteOrder_ == ByteOrder::LittleEndian ? 8 * i : 8 * (size - 1 - i);
    bytes[i] = static_cast<unsigned char>(value >> shift);
  }
  // True only when every byte was taken.
  return Write(bytes, size) == size;
}

int TStream::ReadByte() { return static_cast<int>(ReadNumber(1)); }
// Not sign-extended: the two bytes FF FF give 65535, while ReadInt's cast makes 0xFFFFFFFF into
// -1.
int TStream::ReadShort() { return static_cast<int>(ReadNumber(2)); }
int32_t TStream::ReadInt() { return static_cast<int32_t>(ReadNumber(4)); }
int64_t TStream::ReadLong() { return static_cast<int64_t>(ReadNumber(8)); }
float TStream::ReadFloat() { return BitsAs<float>(static_cast<uint32_t>(ReadNumber(4))); }
double TStream::ReadDouble() { return BitsAs<double>(ReadNumber(8)); }

// Only the low bits are written: WriteByte(300) writes 44, which is 300 - 256.
bool TStream::WriteByte(int value) { return WriteNumber(static_cast<uint8_t>(value), 1); }
bool TStream::WriteShort(int value) { return WriteNumber(static_cast<uint16_t>(value), 2); }
bool TStream::WriteInt(int32_t value) { return WriteNumber(static_cast<uint32_t>(value), 4); }
bool TStream::WriteLong(int64_t value) { return WriteNumber(static_cast<uint64_t>(value), 8); }
bool TStream::WriteFloat(float value) { return WriteNumber(BitsAs<uint32_t>(value), 4); }
bool TStream::WriteDouble(double value) { return WriteNumber(BitsAs<uint64_t>(value), 8); }

// --- text -------------------------------------------------------------------

int TStream::ReadUnit16() {
  unsigned char bytes[2];
  // -1 when fewer than two bytes remain; ReadLine takes that as the end of the line.
  if (Read(bytes, 2) != 2) return -1;
  return textEncoding_ == TextEncoding::UTF16LE ? bytes[0] | bytes[1] << 8
                                                : bytes[0] << 8 | bytes[1];
}

std::string TStream::ReadLine() {
  if (textEncoding_ == TextEncoding::UTF8) {
    std::string line;
    char c;
    while (Read(&c, 1) == 1 && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Utf8OfUtf16(Utf16OfUtf8(line));  // malformed sequences made U+FFFD
  }
  std::u16string line;
  // In UTF-16 the line ends at a '\n' unit, or when fewer than two bytes remain.
  for (int unit; (unit = ReadUnit16()) >= 0 && unit != '\n';) line += static_cast<char16_t>(unit);
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  return Utf8OfUtf16(line);
}

std::string TStream::ReadString(int64_t count) {
  std::string bytes;
  if (count > 0) {
    // Read in pieces, so that an absurd count costs no more than the stream has.
    constexpr int64_t kPiece = 64 * 1024;
    // Each pass asks for at most 64 KiB and stops at the first short read. A count of 10^12 on a
    // 10-byte stream grows the string by one 64 KiB piece, then cuts it back to 10.
    while (static_cast<int64_t>(bytes.size()) < count) {
      const int64_t want = std::min(kPiece, count - static_cast<int64_t>(bytes.size()));
      const size_t at = bytes.size();
      bytes.resize(at + static_cast<size_t>(want));
      const int64_t got = Read(bytes.data() + at, want);
      bytes.resize(at + static_cast<size_t>(std::max<int64_t>(got, 0)));
      if (got < want) break;
    }
  }
  if (textEncoding_ == TextEncoding::UTF8) return Utf8OfUtf16(Utf16OfUtf8(bytes));
  // Each pair of bytes makes one unit, in the stream's byte order. Five bytes give two units and
  // then, below, U+FFFD.
  std::u16string units(bytes.size() / 2, u'\0');
  const bool little = textEncoding_ == TextEncoding::UTF16LE;
  for (size_t i = 0; i < units.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i + (little ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + (little ? 1 : 0)]);
    units[i] = static_cast<char16_t>(lo | hi << 8);
  }
  std::string text = Utf8OfUtf16(units);
  if (bytes.size() % 2) text += "\xEF\xBF\xBD";  // half a unit at the end
  return text;
}

bool TStream::WriteString(std::string_view utf8) {
  if (textEncoding_ == TextEncoding::UTF8)
    return Write(utf8.data(), static_cast<int64_t>(utf8.size())) ==
           static_cast<int64_t>(utf8.size());
  // The UTF-8 text becomes UTF-16 units, and each unit is split into two bytes in the chosen byte
  // order.
  const std::u16string units = Utf16OfUtf8(utf8);
  std::string bytes(units.size() * 2, '\0');
  const bool little = textEncoding_ == TextEncoding::UTF16LE;
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i + (little ? 0 : 1)] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + (little ? 1 : 0)] = static_cast<char>(units[i] >> 8);
  }
  return Write(bytes.data(), static_cast<int64_t>(bytes.size())) ==
         static_cast<int64_t>(bytes.size());
}

// The line end is a lone '\n', written in the stream's encoding; false when either part falls
// short.
bool TStream::WriteLine(std::string_view utf8) { return WriteString(utf8) && WriteString("\n"); }

// The raw bytes from the position to the end, with no conversion, for any encoding.
std::string TStream::ReadRest() {
  const TextEncoding encoding = textEncoding_;
  textEncoding_ = TextEncoding::UTF8;
  std::string bytes;
  char buffer[64 * 1024];
  // Reading stops at the first answer of 0 or less.
  for (int64_t got; (got = Read(buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(got));
  textEncoding_ = encoding;
  return bytes;
}

// --- memory -----------------------------------------------------------------

namespace {

// A view over memory the caller owns and keeps alive. The size is fixed, so writes never grow it,
// and the pointer is never freed here.
class MemoryStream final : public TStream {
public:
  MemoryStream(unsigned char* data, int64_t size, bool writable)
      : data_(data), size_(size), writable_(writable) {}

  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::clamp<int64_t>(size_ - pos_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_ + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    if (!writable_) return 0;
    // Writes are cut at the end: 10 bytes at position 95 of 100 write 5 and answer 5.
    const int64_t n = std::clamp<int64_t>(size_ - pos_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(data_ + pos_, buffer, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  int64_t Pos() override { return pos_; }
  int64_t Size() override { return size_; }
  int64_t Seek(int64_t pos) override { return pos_ = std::clamp<int64_t>(pos, 0, size_); }
  // Forgets the memory, so later reads and writes move nothing.
  void Close() override { data_ = nullptr, size_ = 0, pos_ = 0; }

private:
  unsigned char* data_;
  int64_t size_;
  int64_t pos_ = 0;
  bool writable_;
};

}  // namespace

StreamRef CreateMemoryStream(const void* data, int64_t size) {
  // Never written through: the stream is read-only.
  return CreateMemoryStream(const_cast<void*>(data), size, false);
}

StreamRef CreateMemoryStream(void* data, int64_t size, bool writable) {
  // Null data gives an empty stream, and a negative size becomes 0.
  if (!data) size = 0;
  return std::make_shared<MemoryStream>(static_cast<unsigned char*>(data),
                                        std::max<int64_t>(size, 0), writable);
}

}  // namespace engine
