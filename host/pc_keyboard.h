// The keyboard as every host reports it: the virtual-key codes and PC scan
// codes of a standard PC keyboard. Shift, control and alt arrive with their
// generic codes 16/17/18; the scan code and the extended flag tell the sides
// apart, and the program sees side-specific codes 160..165. Both directions
// of that mapping live here.
#pragma once

#include "host/host.h"

namespace engine::host {

// A key as a PC keyboard reports it.
struct PcKey {
  int key = 0;  // virtual-key code 1..255, 0 for a key with no code
  int scan = 0;
  bool extended = false;
};

// The shift, control and alt key for a side-specific code 160..165 (or the
// generic 16/17/18, taken as the left key), as the keyboard sends it:
// 42/54 shift, 29 and 29+extended control, 56 and 56+extended alt. False for
// any other code.
bool SidedModifierKey(int code, PcKey* key);

// The other direction: the code the program sees for a key message, the
// side-specific code for shift, control and alt (160..165), found from the
// scan code with the extended bit in bit 7; the virtual key otherwise.
int SidedKeyCode(int virtualKey, int scan, bool extended);
inline int SidedKeyCode(const PcKey& key) { return SidedKeyCode(key.key, key.scan, key.extended); }

// One number for one physical key (code, scan code and extended flag; left
// and right shift share their code but not their scan code), and back.
inline int PcKeyId(const PcKey& key) {
  return (key.key & 0xFF) | (key.scan & 0x7F) << 8 | (key.extended ? 1 << 15 : 0);
}
inline PcKey PcKeyOfId(int id) { return PcKey{id & 0xFF, (id >> 8) & 0x7F, (id & 1 << 15) != 0}; }

// The modifier bit (ModifierBits) of a virtual-key code: 16 shift, 17
// control, 18 alt, 91/92 the system keys; 0 for a key that is no modifier.
inline int ModifierBitOfKey(int key) {
  switch (key) {
    case 16: return ModShift;
    case 17: return ModControl;
    case 18: return ModAlt;
    case 91:
    case 92: return ModSystem;
    default: return 0;
  }
}

// Puts `key` into a key message: the key as the keyboard sent it, the code
// the program sees (SidedKeyCode) and the key's modifier bit.
inline void SetKey(Message& m, const PcKey& key) {
  m.key = key.key;
  m.scan = key.scan;
  m.extended = key.extended;
  m.code = SidedKeyCode(key);
  m.modifier = ModifierBitOfKey(key.key);
}
// A key message of this kind for `key`; the rest is the host's to fill
// (repeat, the modifiers held).
inline Message KeyMessage(MessageKind kind, Window* window, const PcKey& key) {
  Message m;
  m.kind = kind;
  m.window = window;
  SetKey(m, key);
  return m;
}

// The key that the real keyboard sends for a virtual-key code: 160..165 give
// the sided shift, control and alt keys, 16/17/18 the left ones; other codes
// as the platform's keyboard maps them (scan 0 for codes no key sends).
// Defined per platform (host/sdl/key_table.cpp, host/win32/pc_keys.cpp,
// host/web/web_keys.cpp); the virtual host takes its build's.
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

}  // namespace engine::host
