// UTF-8 and UTF-16 both ways: every length of sequence, and each kind of
// malformed input giving the replacement character.
#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Unicode, Utf8BecomesUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> cases = {
      {"a", u"a"},
      {"R!", u"R!"},
      {"\xC3\xA9", u"\u00E9"},                               // é
      {"\xE2\x82\xAC", u"\u20AC"},                           // €
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},                // an emoji: a surrogate pair
      {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},                // U+10FFFF
      {"\xC3", {0xFFFD}},                                    // cut short
      {"\x80x", {0xFFFD, u'x'}},                             // a stray continuation byte
      {"\xC0\xAF", {0xFFFD}},                                // overlong
      {"\xED\xA0\x80", {0xFFFD}},                            // an encoded surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},                        // beyond U+10FFFF
      {"\xFF\xFE", {0xFFFD, 0xFFFD}},                        // bytes that start nothing
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL is a character
      {"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16OfUtf8(c.utf8), c.utf16);
  }
}

TEST(Unicode, Utf16BecomesUtf8) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {u"Score: 10", "Score: 10"},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
      {{0xD83D}, "\xEF\xBF\xBD"},         // a high surrogate alone
      {{0xDE00, u'x'}, "\xEF\xBF\xBDx"},  // a low surrogate first
      {{0xD83D, u'x'}, "\xEF\xBF\xBDx"},  // a high surrogate before a character
      {u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8OfUtf16(c.utf16), c.utf8);
    // Every well-formed text comes back as it was.
    if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
      EXPECT_EQ(Utf16OfUtf8(c.utf8), c.utf16);
    }
  }
}

}  // namespace
}  // namespace engine
