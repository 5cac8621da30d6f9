// Byte streams in memory and in banks: numbers in both byte orders, text in
// every encoding, short reads and writes at the ends, and banks growing
// under a stream.
#include "io/stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "io/bank.h"
#include "io/io_error.h"

namespace engine {
namespace {

std::string BytesOf(const TBank& bank) {
  return std::string(reinterpret_cast<const char*>(bank.Data()), static_cast<size_t>(bank.Size()));
}

// Every number type, written and read back in each byte order, with the
// exact bytes it takes in the stream.
TEST(Stream, NumbersInBothByteOrders) {
  struct Case {
    ByteOrder order;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {ByteOrder::LittleEndian, std::string("\xFE"
                                            "\x34\x12"
                                            "\xFE\xFF\xFF\xFF"
                                            "\x08\x07\x06\x05\x04\x03\x02\x81"
                                            "\x00\x00\xC0\x3F"
                                            "\x00\x00\x00\x00\x00\x00\xF8\xBF",
                                            27)},
      {ByteOrder::BigEndian, std::string("\xFE"
                                         "\x12\x34"
                                         "\xFF\xFF\xFF\xFE"
                                         "\x81\x02\x03\x04\x05\x06\x07\x08"
                                         "\x3F\xC0\x00\x00"
                                         "\xBF\xF8\x00\x00\x00\x00\x00\x00",
                                         27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order == ByteOrder::LittleEndian ? "little-endian" : "big-endian");
    BankRef bank = CreateBank();
    StreamRef out = CreateBankStream(bank);
    out->SetByteOrder(c.order);
    EXPECT_TRUE(out->WriteByte(0x1FE));  // only the low byte
    EXPECT_TRUE(out->WriteShort(0x1234));
    EXPECT_TRUE(out->WriteInt(-2));
    EXPECT_TRUE(out->WriteLong(static_cast<int64_t>(0x8102030405060708ULL)));
    EXPECT_TRUE(out->WriteFloat(1.5f));
    EXPECT_TRUE(out->WriteDouble(-1.5));
    EXPECT_EQ(BytesOf(*bank), c.bytes);

    StreamRef in = CreateBankStream(bank);
    in->SetByteOrder(c.order);
    EXPECT_EQ(in->ReadByte(), 0xFE);
    EXPECT_EQ(in->ReadShort(), 0x1234);
    EXPECT_EQ(in->ReadInt(), -2);
    EXPECT_EQ(in->ReadLong(), static_cast<int64_t>(0x8102030405060708ULL));
    EXPECT_EQ(in->ReadFloat(), 1.5f);
    EXPECT_EQ(in->ReadDouble(), -1.5);
    EXPECT_TRUE(in->Eof());
  }
}

// At the end of a stream a read is short and a cut-short number has zeros
// for the bytes it lacks; positions stay inside the stream.
TEST(Stream, ReadsPastTheEndAreShort) {
  const unsigned char data[] = {0x01, 0x02, 0x03};
  StreamRef s = CreateMemoryStream(data, 3);
  EXPECT_EQ(s->ReadInt(), 0x030201);
  EXPECT_TRUE(s->Eof());
  EXPECT_EQ(s->ReadByte(), 0);
  EXPECT_EQ(s->Pos(), 3);

  char buffer[8] = {};
  EXPECT_EQ(s->Seek(1), 1);
  EXPECT_EQ(s->Read(buffer, 8), 2);
  EXPECT_EQ(s->Read(buffer, 8), 0);
  EXPECT_EQ(s->Read(buffer, -5), 0);
  EXPECT_EQ(s->Seek(-10), 0);
  EXPECT_EQ(s->Seek(1000), 3);
  EXPECT_EQ(s->Size(), 3);

  // A count far beyond the stream costs no more than the stream has.
  s->Seek(0);
  EXPECT_EQ(s->ReadString(INT64_MAX), "\x01\x02\x03");

  // Read-only memory takes nothing; writable memory takes what fits.
  EXPECT_FALSE(s->WriteByte(7));
  EXPECT_EQ(data[0], 0x01);
  unsigned char room[2] = {};
  StreamRef w = CreateMemoryStream(room, 2, true);
  EXPECT_FALSE(w->WriteInt(0x11223344));  // two of its four bytes fit
  EXPECT_EQ(room[0], 0x44);
  EXPECT_EQ(room[1], 0x33);
  EXPECT_EQ(w->Pos(), 2);

  // A closed stream moves nothing.
  s->Close();
  EXPECT_EQ(s->Read(buffer, 1), 0);
  EXPECT_EQ(CreateMemoryStream(nullptr, 100)->Size(), 0);
}

// Lines and strings in each encoding: the bytes they are written as, and
// the same text read back, with CR LF endings and a last line with no line
// feed.
TEST(Stream, TextInEveryEncoding) {
  const std::string text = "h\xC3\xA9llo \xE2\x82\xAC";  // "héllo €"
  const std::string emoji = "\xF0\x9F\x98\x80";          // beyond U+FFFF
  struct Case {
    TextEncoding encoding;
    std::string firstLineBytes;  // WriteLine(text)
  };
  const std::vector<Case> cases = {
      {TextEncoding::UTF8, text + "\n"},
      {TextEncoding::UTF16LE, std::string("h\0\xE9\0l\0l\0o\0 \0\xAC\x20\n\0", 16)},
      {TextEncoding::UTF16BE, std::string("\0h\0\xE9\0l\0l\0o\0 \x20\xAC\0\n", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    BankRef bank = CreateBank();
    StreamRef s = CreateBankStream(bank);
    s->SetTextEncoding(c.encoding);
    EXPECT_TRUE(s->WriteLine(text));
    EXPECT_EQ(BytesOf(*bank), c.firstLineBytes);
    EXPECT_TRUE(s->WriteString(emoji + "\r\n\nlast"));

    s->Seek(0);
    EXPECT_EQ(s->ReadLine(), text);
    EXPECT_EQ(s->ReadLine(), emoji);  // the CR before the LF goes too
    EXPECT_EQ(s->ReadLine(), "");
    EXPECT_EQ(s->ReadLine(), "last");
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(s->ReadLine(), "");

    s->Seek(0);
    const int64_t unit = c.encoding == TextEncoding::UTF8 ? 1 : 2;
    EXPECT_EQ(s->ReadString(5 * unit),
              c.encoding == TextEncoding::UTF8 ? "h\xC3\xA9ll" : "h\xC3\xA9llo");
  }
}

TEST(Stream, MalformedTextReadsAsReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  const char utf8[] = "a\xFF\xC3\n";
  StreamRef s = CreateMemoryStream(utf8, 4);
  EXPECT_EQ(s->ReadLine(), "a" + replacement + replacement);

  // A lone surrogate, then half a unit at the end.
  const char utf16[] = {'\x00', '\xD8', 'b', '\x00', 'c'};
  StreamRef t = CreateMemoryStream(utf16, 5);
  t->SetTextEncoding(TextEncoding::UTF16LE);
  EXPECT_EQ(t->ReadString(5), replacement + "b" + replacement);
}

TEST(Bank, GrowsUnderItsStreamAndLoadsFromStreams) {
  BankRef bank = CreateBank(4);
  ASSERT_TRUE(bank);
  EXPECT_EQ(BytesOf(*bank), std::string(4, '\0'));
  StreamRef s = CreateBankStream(bank);
  s->Seek(2);
  EXPECT_TRUE(s->WriteInt(0x44332211));
  EXPECT_EQ(bank->Size(), 6);
  EXPECT_EQ(BytesOf(*bank), std::string("\0\0\x11\x22\x33\x44", 6));

  // A bank of a stream takes everything from its position on, however
  // long: here more than one piece of reading.
  std::vector<unsigned char> big(200000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  StreamRef source = CreateMemoryStream(big.data(), static_cast<int64_t>(big.size()));
  source->Seek(1000);
  BankRef loaded = LoadBank(*source);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->Size(), 199000);
  EXPECT_EQ(loaded->Data()[0], big[1000]);
  EXPECT_EQ(loaded->Data()[198999], big[199999]);

  EXPECT_FALSE(bank->Resize(-1));
  EXPECT_EQ(bank->Size(), 6);
  EXPECT_EQ(CreateBank(-1), nullptr);
  EXPECT_EQ(LastIOError(), "cannot make 'a bank of -1 bytes' (a negative size)");
  EXPECT_EQ(CreateBankStream(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
