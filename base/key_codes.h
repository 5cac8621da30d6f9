// Names for the key codes the engine reports: the virtual-key numbers of a
// standard PC keyboard, as IsKeyDown, KeyHitCount and the key events carry
// them. Shift, control and alt come side by side (KeyLeftShift and
// KeyRightShift, ...): the generic 16/17/18 never reach a program.
// Letters follow the keyboard layout (the key labelled R is KeyR wherever the
// layout puts it); punctuation has the codes of a US layout.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The runs of digits, letters and function keys read best in rows.
// clang-format off
enum KeyCode : int {
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,  // both Enter keys
  KeyPause = 19,
  KeyCapsLock = 20,
  KeyEscape = 27,
  KeySpace = 32,
  KeyPageUp = 33,
  KeyPageDown = 34,
  KeyEnd = 35,
  KeyHome = 36,
  KeyLeft = 37,
  KeyUp = 38,
  KeyRight = 39,
  KeyDown = 40,
  KeyPrintScreen = 44,
  KeyInsert = 45,
  KeyDelete = 46,
  Key0 = 48, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
  KeyA = 65, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
  KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  KeyLeftSystem = 91,  // the keys with the system's logo
  KeyRightSystem = 92,
  KeyMenu = 93,
  KeyNumpad0 = 96, KeyNumpad1, KeyNumpad2, KeyNumpad3, KeyNumpad4,
  KeyNumpad5, KeyNumpad6, KeyNumpad7, KeyNumpad8, KeyNumpad9,
  KeyNumpadMultiply = 106,
  KeyNumpadAdd = 107,
  KeyNumpadSubtract = 109,
  KeyNumpadDecimal = 110,
  KeyNumpadDivide = 111,
  KeyF1 = 112, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
  KeyF13, KeyF14, KeyF15, KeyF16, KeyF17, KeyF18, KeyF19, KeyF20, KeyF21, KeyF22, KeyF23, KeyF24,
  KeyNumLock = 144,
  KeyScrollLock = 145,
  KeyLeftShift = 160,
  KeyRightShift = 161,
  KeyLeftControl = 162,
  KeyRightControl = 163,
  KeyLeftAlt = 164,
  KeyRightAlt = 165,
  KeySemicolon = 186,
  KeyEquals = 187,
  KeyComma = 188,
  KeyMinus = 189,
  KeyPeriod = 190,
  KeySlash = 191,
  KeyBackquote = 192,
  KeyOpenBracket = 219,
  KeyBackslash = 220,
  KeyCloseBracket = 221,
  KeyQuote = 222,
  KeyExtraBackslash = 226,  // beside left shift on most non-US keyboards
};
// clang-format on

// The name of a key code, the constant's without its "Key" ("Escape", "R",
// "Numpad5", "LeftShift"); empty for a code no key reports.
std::string_view KeyName(int code);

// The key code of a name as KeyName gives it, in any case ("escape", "r");
// 0 when no key has that name.
int KeyCodeNamed(std::string_view name);

}  // namespace engine
