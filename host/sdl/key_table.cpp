// The key table: SDL scancodes to virtual-key numbers and PC scan codes.
#include "host/sdl/key_table.h"

#include <SDL.h>

#include <array>

namespace engine::host {
namespace {

struct Entry {
  SDL_Scancode scancode;
  int key;
  int scan;
  bool extended;
};

constexpr bool E = true;  // extended key
constexpr bool N = false;

// Every key of a standard PC keyboard. Scan codes are those of scan code set 1,
// the extended flag marks keys that send the 0xE0 prefix.
constexpr Entry kKeys[] = {
    // Letters (by position; PcKeyForSdl takes letters by label).
    {SDL_SCANCODE_A, 65, 0x1E, N},
    {SDL_SCANCODE_B, 66, 0x30, N},
    {SDL_SCANCODE_C, 67, 0x2E, N},
    {SDL_SCANCODE_D, 68, 0x20, N},
    {SDL_SCANCODE_E, 69, 0x12, N},
    {SDL_SCANCODE_F, 70, 0x21, N},
    {SDL_SCANCODE_G, 71, 0x22, N},
    {SDL_SCANCODE_H, 72, 0x23, N},
    {SDL_SCANCODE_I, 73, 0x17, N},
    {SDL_SCANCODE_J, 74, 0x24, N},
    {SDL_SCANCODE_K, 75, 0x25, N},
    {SDL_SCANCODE_L, 76, 0x26, N},
    {SDL_SCANCODE_M, 77, 0x32, N},
    {SDL_SCANCODE_N, 78, 0x31, N},
    {SDL_SCANCODE_O, 79, 0x18, N},
    {SDL_SCANCODE_P, 80, 0x19, N},
    {SDL_SCANCODE_Q, 81, 0x10, N},
    {SDL_SCANCODE_R, 82, 0x13, N},
    {SDL_SCANCODE_S, 83, 0x1F, N},
    {SDL_SCANCODE_T, 84, 0x14, N},
    {SDL_SCANCODE_U, 85, 0x16, N},
    {SDL_SCANCODE_V, 86, 0x2F, N},
    {SDL_SCANCODE_W, 87, 0x11, N},
    {SDL_SCANCODE_X, 88, 0x2D, N},
    {SDL_SCANCODE_Y, 89, 0x15, N},
    {SDL_SCANCODE_Z, 90, 0x2C, N},
    // Digits of the main block.
    {SDL_SCANCODE_1, 49, 0x02, N},
    {SDL_SCANCODE_2, 50, 0x03, N},
    {SDL_SCANCODE_3, 51, 0x04, N},
    {SDL_SCANCODE_4, 52, 0x05, N},
    {SDL_SCANCODE_5, 53, 0x06, N},
    {SDL_SCANCODE_6, 54, 0x07, N},
    {SDL_SCANCODE_7, 55, 0x08, N},
    {SDL_SCANCODE_8, 56, 0x09, N},
    {SDL_SCANCODE_9, 57, 0x0A, N},
    {SDL_SCANCODE_0, 48, 0x0B, N},
    // Editing and whitespace.
    {SDL_SCANCODE_RETURN, 13, 0x1C, N},
    {SDL_SCANCODE_ESCAPE, 27, 0x01, N},
    {SDL_SCANCODE_BACKSPACE, 8, 0x0E, N},
    {SDL_SCANCODE_TAB, 9, 0x0F, N},
    {SDL_SCANCODE_SPACE, 32, 0x39, N},
    // Punctuation (the codes of a US layout).
    {SDL_SCANCODE_MINUS, 189, 0x0C, N},
    {SDL_SCANCODE_EQUALS, 187, 0x0D, N},
    {SDL_SCANCODE_LEFTBRACKET, 219, 0x1A, N},
    {SDL_SCANCODE_RIGHTBRACKET, 221, 0x1B, N},
    {SDL_SCANCODE_BACKSLASH, 220, 0x2B, N},
    {SDL_SCANCODE_NONUSHASH, 220, 0x2B, N},
    {SDL_SCANCODE_SEMICOLON, 186, 0x27, N},
    {SDL_SCANCODE_APOSTROPHE, 222, 0x28, N},
    {SDL_SCANCODE_GRAVE, 192, 0x29, N},
    {SDL_SCANCODE_COMMA, 188, 0x33, N},
    {SDL_SCANCODE_PERIOD, 190, 0x34, N},
    {SDL_SCANCODE_SLASH, 191, 0x35, N},
    {SDL_SCANCODE_NONUSBACKSLASH, 226, 0x56, N},
    // Locks and system keys.
    {SDL_SCANCODE_CAPSLOCK, 20, 0x3A, N},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144, 0x45, E},
    {SDL_SCANCODE_SCROLLLOCK, 145, 0x46, N},
    {SDL_SCANCODE_PAUSE, 19, 0x45, N},
    {SDL_SCANCODE_PRINTSCREEN, 44, 0x37, E},
    // Function keys.
    {SDL_SCANCODE_F1, 112, 0x3B, N},
    {SDL_SCANCODE_F2, 113, 0x3C, N},
    {SDL_SCANCODE_F3, 114, 0x3D, N},
    {SDL_SCANCODE_F4, 115, 0x3E, N},
    {SDL_SCANCODE_F5, 116, 0x3F, N},
    {SDL_SCANCODE_F6, 117, 0x40, N},
    {SDL_SCANCODE_F7, 118, 0x41, N},
    {SDL_SCANCODE_F8, 119, 0x42, N},
    {SDL_SCANCODE_F9, 120, 0x43, N},
    {SDL_SCANCODE_F10, 121, 0x44, N},
    {SDL_SCANCODE_F11, 122, 0x57, N},
    {SDL_SCANCODE_F12, 123, 0x58, N},
    {SDL_SCANCODE_F13, 124, 0x64, N},
    {SDL_SCANCODE_F14, 125, 0x65, N},
    {SDL_SCANCODE_F15, 126, 0x66, N},
    {SDL_SCANCODE_F16, 127, 0x67, N},
    {SDL_SCANCODE_F17, 128, 0x68, N},
    {SDL_SCANCODE_F18, 129, 0x69, N},
    {SDL_SCANCODE_F19, 130, 0x6A, N},
    {SDL_SCANCODE_F20, 131, 0x6B, N},
    {SDL_SCANCODE_F21, 132, 0x6C, N},
    {SDL_SCANCODE_F22, 133, 0x6D, N},
    {SDL_SCANCODE_F23, 134, 0x6E, N},
    {SDL_SCANCODE_F24, 135, 0x76, N},
    // The navigation block and the arrows.
    {SDL_SCANCODE_INSERT, 45, 0x52, E},
    {SDL_SCANCODE_DELETE, 46, 0x53, E},
    {SDL_SCANCODE_HOME, 36, 0x47, E},
    {SDL_SCANCODE_END, 35, 0x4F, E},
    {SDL_SCANCODE_PAGEUP, 33, 0x49, E},
    {SDL_SCANCODE_PAGEDOWN, 34, 0x51, E},
    {SDL_SCANCODE_LEFT, 37, 0x4B, E},
    {SDL_SCANCODE_UP, 38, 0x48, E},
    {SDL_SCANCODE_RIGHT, 39, 0x4D, E},
    {SDL_SCANCODE_DOWN, 40, 0x50, E},
    // The keypad (always its digits, as with Num Lock on).
    {SDL_SCANCODE_KP_0, 96, 0x52, N},
    {SDL_SCANCODE_KP_1, 97, 0x4F, N},
    {SDL_SCANCODE_KP_2, 98, 0x50, N},
    {SDL_SCANCODE_KP_3, 99, 0x51, N},
    {SDL_SCANCODE_KP_4, 100, 0x4B, N},
    {SDL_SCANCODE_KP_5, 101, 0x4C, N},
    {SDL_SCANCODE_KP_6, 102, 0x4D, N},
    {SDL_SCANCODE_KP_7, 103, 0x47, N},
    {SDL_SCANCODE_KP_8, 104, 0x48, N},
    {SDL_SCANCODE_KP_9, 105, 0x49, N},
    {SDL_SCANCODE_KP_MULTIPLY, 106, 0x37, N},
    {SDL_SCANCODE_KP_PLUS, 107, 0x4E, N},
    {SDL_SCANCODE_KP_MINUS, 109, 0x4A, N},
    {SDL_SCANCODE_KP_PERIOD, 110, 0x53, N},
    {SDL_SCANCODE_KP_DIVIDE, 111, 0x35, E},
    {SDL_SCANCODE_KP_ENTER, 13, 0x1C, E},
    // Modifiers: generic codes, sides told apart by scan code and extended flag.
    {SDL_SCANCODE_LSHIFT, 16, 0x2A, N},
    {SDL_SCANCODE_RSHIFT, 16, 0x36, N},
    {SDL_SCANCODE_LCTRL, 17, 0x1D, N},
    {SDL_SCANCODE_RCTRL, 17, 0x1D, E},
    {SDL_SCANCODE_LALT, 18, 0x38, N},
    {SDL_SCANCODE_RALT, 18, 0x38, E},
    {SDL_SCANCODE_LGUI, 91, 0x5B, E},
    {SDL_SCANCODE_RGUI, 92, 0x5C, E},
    {SDL_SCANCODE_APPLICATION, 93, 0x5D, E},
    {SDL_SCANCODE_MENU, 93, 0x5D, E},
};

// Direct lookup by scancode, built once from the list above.
const std::array<Entry, SDL_NUM_SCANCODES>& Table() {
  static const auto table = [] {
    std::array<Entry, SDL_NUM_SCANCODES> t{};
    for (const Entry& e : kKeys) t[e.scancode] = e;
    return t;
  }();
  return table;
}

}  // namespace

PcKey PcKeyForSdl(int scancode, int keycode) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return {};
  const Entry& e = Table()[scancode];
  PcKey key{e.key, e.scan, e.extended};
  // Letters follow the layout, so that the key labelled R gives 82 wherever
  // the layout puts it.
  if (keycode >= SDLK_a && keycode <= SDLK_z) key.key = 65 + (keycode - SDLK_a);
  return key;
}

PcKey PcKeyForCode(int code) {
  PcKey sided;
  if (SidedModifierKey(code, &sided)) return sided;
  for (const Entry& e : kKeys) {
    if (e.key == code) return {e.key, e.scan, e.extended};
  }
  return {code, 0, false};
}

}  // namespace engine::host
