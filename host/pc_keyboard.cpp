// The side-specific shift, control and alt keys, in both directions, and
// typed text as UTF-16 code units.
#include "host/pc_keyboard.h"

namespace engine::host {

bool SidedModifierKey(int code, PcKey* key) {
  switch (code) {
    case 16:
    case 160: *key = {16, 42, false}; return true;
    case 161: *key = {16, 54, false}; return true;
    case 17:
    case 162: *key = {17, 29, false}; return true;
    case 163: *key = {17, 29, true}; return true;
    case 18:
    case 164: *key = {18, 56, false}; return true;
    case 165: *key = {18, 56, true}; return true;
    default: return false;
  }
}

int SidedKeyCode(int virtualKey, int scan, bool extended) {
  const int s = (extended ? 0x80 : 0) | (scan & 0x7F);
  switch (s) {
    case 42: return 160;   // left shift
    case 54: return 161;   // right shift
    case 29: return 162;   // left control
    case 157: return 163;  // right control
    case 56: return 164;   // left alt
    case 184: return 165;  // right alt
    default: return virtualKey;
  }
}

std::vector<int> Utf16UnitsOfUtf8(const std::string& text) {
  std::vector<int> units;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned c = *p++;
    int more = 0;
    unsigned min = 0;
    if (c < 0x80) {
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F, more = 1, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F, more = 2, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07, more = 3, min = 0x10000;
    } else {
      units.push_back(0xFFFD);
      continue;
    }
    bool ok = true;
    for (int i = 0; i < more; ++i) {
      if (p >= end || (*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p++ & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      units.push_back(0xFFFD);
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push_back(int(0xD800 + (c >> 10)));
      units.push_back(int(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(int(c));
    }
  }
  return units;
}

}  // namespace engine::host
