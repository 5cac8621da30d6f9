// The keyboard as the display layer knows it: SDL's keys turned into the
// virtual-key numbers and PC scan codes of a standard PC keyboard, and typed
// text turned into UTF-16 code units.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace engine::host {

// A key as a PC keyboard reports it. Shift, control and alt keep their generic
// codes 16/17/18; the scan code and extended flag tell the sides apart
// (42/54 shift, 29 and 29+extended control, 56 and 56+extended alt).
struct PcKey {
  int key = 0;  // virtual-key code 1..255, 0 for a key with no code
  int scan = 0;
  bool extended = false;
};

// The shift, control and alt key for a side-specific code 160..165 (or the
// generic 16/17/18, taken as the left key), as the keyboard sends it; false
// for any other code.
inline bool SidedModifierKey(int code, PcKey* key) {
  switch (code) {
    case 16: case 160: *key = {16, 42, false}; return true;
    case 161: *key = {16, 54, false}; return true;
    case 17: case 162: *key = {17, 29, false}; return true;
    case 163: *key = {17, 29, true}; return true;
    case 18: case 164: *key = {18, 56, false}; return true;
    case 165: *key = {18, 56, true}; return true;
    default: return false;
  }
}

// The key for an SDL scancode (SDL_Scancode) and keycode (SDL_Keycode).
// Letter keys take their code from the keycode, that is by their label in the
// current layout; everything else comes from the physical key.
PcKey PcKeyForSdl(int scancode, int keycode);

// The key that the real keyboard sends for a virtual-key code: the first key
// of the table with that code; 160..165 give the sided shift, control and alt
// keys; 16, 17 and 18 the left ones. Codes no key sends come with scan 0.
PcKey PcKeyForCode(int code);

// Whether a key goes down or up as a system key: with Alt held, and for Alt
// (18) and F10 (121) themselves, unless Control is held too (Control+Alt is
// AltGr on many layouts).
inline bool IsSystemKey(int key, bool alt, bool control) {
  return !control && (alt || key == 18 || key == 121);
}
inline MessageKind KeyMessageKind(bool down, bool system) {
  if (down) return system ? MessageKind::SysKeyDown : MessageKind::KeyDown;
  return system ? MessageKind::SysKeyUp : MessageKind::KeyUp;
}

// UTF-8 text as UTF-16 code units (surrogate pairs for characters beyond
// U+FFFF); a malformed sequence gives U+FFFD.
std::vector<int> Utf16UnitsOfUtf8(const std::string& text);

}  // namespace engine::host
