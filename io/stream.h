// Byte streams: the one interface for reading and writing bytes, whatever
// holds them (a file, a block of memory, a bank), with typed reads and writes
// on top: 8, 16, 32 and 64-bit integers, floats and doubles in either byte
// order, and text in UTF-8 or UTF-16.
//
// A stream never fails loudly: a read past the end is a short read (the
// bytes that are there, and zeros for a number that is cut short), a write
// that cannot be made is a short write, and the caller asks Eof() or looks
// at the count. Opening is where errors are told: a stream that cannot be
// opened is null, and LastIOError() says why (io/io_error.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/object.h"

namespace engine {

enum class ByteOrder { LittleEndian, BigEndian };
enum class TextEncoding { UTF8, UTF16LE, UTF16BE };

class TStream : public TObject {
public:
  // --- what every kind of stream implements -----------------------------------
  // Moves up to `count` bytes and returns how many it moved: fewer at the end
  // of the stream or when the stream cannot take more; 0 for a count below 1.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // The position and size in bytes.
  virtual int64_t Pos() = 0;
  virtual int64_t Size() = 0;
  // Moves to `pos`, held to 0..Size(); returns the position it moved to.
  virtual int64_t Seek(int64_t pos) = 0;
  // Hands written bytes on to where they go (a file); false when that failed.
  virtual bool Flush() { return true; }
  // Flushes and lets go of what the stream holds; after it, reads and writes
  // move nothing. Streams close themselves when the last reference goes.
  virtual void Close() {}

  // Whether the position has reached the end.
  bool Eof() { return Pos() >= Size(); }

  // --- how numbers and text are laid out ----------------------------------------
  // Little-endian and UTF-8 unless set otherwise.
  void SetByteOrder(ByteOrder order) { byteOrder_ = order; }
  ByteOrder GetByteOrder() const { return byteOrder_; }
  void SetTextEncoding(TextEncoding encoding) { textEncoding_ = encoding; }
  TextEncoding GetTextEncoding() const { return textEncoding_; }

  // --- numbers ------------------------------------------------------------------
  // Unsigned 8 and 16 bits; signed 32 and 64 bits; IEEE single and double.
  // The bytes a cut-short number lacks read as zeros.
  int ReadByte();
  int ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  // True when every byte of the number was written.
  bool WriteByte(int value);
  bool WriteShort(int value);
  bool WriteInt(int32_t value);
  bool WriteLong(int64_t value);
  bool WriteFloat(float value);
  bool WriteDouble(double value);

  // --- text, as UTF-8 strings in the program ----------------------------------------
  // The next line, without its line feed and a carriage return before it; at
  // the end of the stream, what is left (empty when nothing is). Malformed
  // text reads as U+FFFD.
  std::string ReadLine();
  // `count` bytes of text in the stream's encoding (fewer at the end).
  std::string ReadString(int64_t count);
  // The text in the stream's encoding, with no terminator; WriteLine adds a
  // line feed. True when all of it was written.
  bool WriteString(std::string_view utf8);
  bool WriteLine(std::string_view utf8);

  // Everything from the position to the end.
  std::string ReadRest();

private:
  // Reads `size` bytes of a number, in the stream's byte order, into the
  // low bytes of the result.
  uint64_t ReadNumber(int size);
  bool WriteNumber(uint64_t value, int size);
  // The next UTF-16 unit, or -1 at the end.
  int ReadUnit16();

  ByteOrder byteOrder_ = ByteOrder::LittleEndian;
  TextEncoding textEncoding_ = TextEncoding::UTF8;
};

using StreamRef = std::shared_ptr<TStream>;

// A stream over `size` bytes of memory that the caller owns and keeps alive
// for as long as the stream is used: it neither grows nor copies them. A
// stream made read-only moves nothing on Write.
StreamRef CreateMemoryStream(const void* data, int64_t size);
StreamRef CreateMemoryStream(void* data, int64_t size, bool writable);

}  // namespace engine
