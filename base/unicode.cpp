// UTF-8 and UTF-16 conversions (see unicode.h).
#include "base/unicode.h"

namespace engine {
namespace {

// The one unit that each malformed sequence becomes, in both directions.
constexpr char16_t kReplacement = 0xFFFD;

// Picks 1 to 4 bytes by the code point's range. U+00E9, for example, gives 0xC0 | 3 = 0xC3 and
// then 0x80 | 0x29 = 0xA9. Both callers here pass values up to U+10FFFF only.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string Utf16OfUtf8(std::string_view text) {
  std::u16string units;
  // A UTF-8 byte never yields more than one UTF-16 unit, so the input size is enough.
  units.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    char32_t c = *p++;
    int more = 0;
    char32_t min = 0;
    // The lead byte keeps its payload bits and sets how many continuation bytes follow, plus the
    // smallest value that length may encode. A stray continuation byte or 0xF8..0xFF gives one
    // U+FFFD and uses up only itself.
    if (c < 0x80) {
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F, more = 1, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F, more = 2, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07, more = 3, min = 0x10000;
    } else {
      units += kReplacement;
      continue;
    }
    bool ok = true;
    for (int i = 0; i < more; ++i) {
      // A missing or non-continuation byte ends the sequence without being consumed, so it starts
      // the next one: "\xC3A" gives U+FFFD and then 'A'.
      if (p >= end || (*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p++ & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      units += kReplacement;
      continue;
    }
    // Splits into a surrogate pair. U+1F600 leaves 0xF600, giving 0xD800 + 0x3D = 0xD83D and
    // 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (c >> 10));
      units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return units;
}

std::string Utf8OfUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one combines, and ++i skips the low one. For example,
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace engine
