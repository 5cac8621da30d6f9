// The names of the key codes, for messages, scripts and tools.
#include "base/key_codes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

// A code paired with its name; the name views a string literal, so the table below can be
// constexpr.
struct Named {
  int code;
  std::string_view name;
};

// Keys whose names are not made from a pattern (letters, digits, keypad
// digits and function keys are made in Names()).
constexpr Named kNamed[] = {
    {KeyBackspace, "Backspace"},
    {KeyTab, "Tab"},
    {KeyEnter, "Enter"},
    {KeyPause, "Pause"},
    {KeyCapsLock, "CapsLock"},
    {KeyEscape, "Escape"},
    {KeySpace, "Space"},
    {KeyPageUp, "PageUp"},
    {KeyPageDown, "PageDown"},
    {KeyEnd, "End"},
    {KeyHome, "Home"},
    {KeyLeft, "Left"},
    {KeyUp, "Up"},
    {KeyRight, "Right"},
    {KeyDown, "Down"},
    {KeyPrintScreen, "PrintScreen"},
    {KeyInsert, "Insert"},
    {KeyDelete, "Delete"},
    {KeyLeftSystem, "LeftSystem"},
    {KeyRightSystem, "RightSystem"},
    {KeyMenu, "Menu"},
    {KeyNumpadMultiply, "NumpadMultiply"},
    {KeyNumpadAdd, "NumpadAdd"},
    {KeyNumpadSubtract, "NumpadSubtract"},
    {KeyNumpadDecimal, "NumpadDecimal"},
    {KeyNumpadDivide, "NumpadDivide"},
    {KeyNumLock, "NumLock"},
    {KeyScrollLock, "ScrollLock"},
    {KeyLeftShift, "LeftShift"},
    {KeyRightShift, "RightShift"},
    {KeyLeftControl, "LeftControl"},
    {KeyRightControl, "RightControl"},
    {KeyLeftAlt, "LeftAlt"},
    {KeyRightAlt, "RightAlt"},
    {KeySemicolon, "Semicolon"},
    {KeyEquals, "Equals"},
    {KeyComma, "Comma"},
    {KeyMinus, "Minus"},
    {KeyPeriod, "Period"},
    {KeySlash, "Slash"},
    {KeyBackquote, "Backquote"},
    {KeyOpenBracket, "OpenBracket"},
    {KeyBackslash, "Backslash"},
    {KeyCloseBracket, "CloseBracket"},
    {KeyQuote, "Quote"},
    {KeyExtraBackslash, "ExtraBackslash"},
};

// Every name by code, built once.
const std::array<std::string, 256>& Names() {
  // Built by an immediately invoked lambda on the first call. Codes that no key reports keep an
  // empty string, which is what KeyName hands back for them. For example, i = 4 writes "4" at code
  // 52 and "Numpad4" at code 100.
  static const auto names = [] {
    std::array<std::string, 256> n;
    for (const Named& k : kNamed) n[k.code] = k.name;
    for (int i = 0; i < 10; ++i) {
      n[Key0 + i] = std::to_string(i);
      n[KeyNumpad0 + i] = "Numpad" + std::to_string(i);
    }
    // One capital letter per code: i = 17 gives "R" at code 82.
    for (int i = 0; i < 26; ++i) n[KeyA + i] = std::string(1, char('A' + i));
    // i = 0 gives "F1" at code 112 and i = 23 gives "F24" at code 135.
    for (int i = 0; i < 24; ++i) n[KeyF1 + i] = "F" + std::to_string(i + 1);
    return n;
  }();
  return names;
}

// The four-iterator std::equal compares lengths too, so "esc" does not match "Escape". Each byte
// goes through unsigned char before std::tolower, which needs a value an unsigned char can hold.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view KeyName(int code) {
  // Guards the index into the 256-entry table; out-of-range codes get an empty view.
  if (code < 0 || code > 255) return {};
  return Names()[code];
}

int KeyCodeNamed(std::string_view name) {
  // Returned early because an empty name would otherwise equal the first code whose entry is
  // empty.
  if (name.empty()) return 0;
  const auto& names = Names();
  // Scans upward from code 1, so the lowest code with a matching name wins. For example, "numpad5"
  // finds KeyNumpad5 at 101.
  for (int code = 1; code < 256; ++code) {
    if (SameIgnoringCase(names[code], name)) return code;
  }
  return 0;
}

}  // namespace engine
