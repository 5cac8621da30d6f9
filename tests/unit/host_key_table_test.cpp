// The key table (SDL scancodes to virtual keys and PC scan codes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_codes.h"
#include "host/pc_keyboard.h"
#include "host/sdl/key_table.h"

namespace engine::host {
namespace {

// SDL scancodes are the USB keyboard usage numbers; keycodes of letters are
// their lower-case characters, keycodes of other keys do not matter here.
TEST(KeyTable, GivesVirtualKeysScanCodesAndExtendedFlags) {
  // Each case gives PcKeyForSdl one scancode and keycode, and lists the whole PcKey expected back:
  // virtual key, PC scan code and extended flag.
  struct Case {
    const char* name;
    int scancode;
    int keycode;
    PcKey expected;
  };
  // Some keys share a virtual key and differ only in scan code or flag. Left and Right Control are
  // both 17 with scan 0x1D, and only the extended flag tells them apart. Enter and Keypad Enter
  // are both 13 with 0x1C in the same way. Pause and Num Lock share scan 0x45, and only Num Lock
  // is extended. Keypad scancodes 89..98 run 1..9 and then 0, while their virtual keys run 0..9 as
  // 96..105.
  const std::vector<Case> cases = {
      {"A", 4, 'a', {65, 0x1E, false}},
      {"R", 21, 'r', {82, 0x13, false}},
      {"Z", 29, 'z', {90, 0x2C, false}},
      {"1", 30, '1', {49, 0x02, false}},
      {"0", 39, '0', {48, 0x0B, false}},
      {"Enter", 40, 13, {13, 0x1C, false}},
      {"Escape", 41, 27, {27, 0x01, false}},
      {"Backspace", 42, 8, {8, 0x0E, false}},
      {"Tab", 43, 9, {9, 0x0F, false}},
      {"Space", 44, ' ', {32, 0x39, false}},
      {"Minus", 45, '-', {189, 0x0C, false}},
      {"Equals", 46, '=', {187, 0x0D, false}},
      {"Left bracket", 47, '[', {219, 0x1A, false}},
      {"Right bracket", 48, ']', {221, 0x1B, false}},
      {"Backslash", 49, '\\', {220, 0x2B, false}},
      {"Semicolon", 51, ';', {186, 0x27, false}},
      {"Apostrophe", 52, '\'', {222, 0x28, false}},
      {"Grave", 53, '`', {192, 0x29, false}},
      {"Comma", 54, ',', {188, 0x33, false}},
      {"Period", 55, '.', {190, 0x34, false}},
      {"Slash", 56, '/', {191, 0x35, false}},
      {"Caps Lock", 57, 0, {20, 0x3A, false}},
      {"F1", 58, 0, {112, 0x3B, false}},
      {"F10", 67, 0, {121, 0x44, false}},
      {"F11", 68, 0, {122, 0x57, false}},
      {"F12", 69, 0, {123, 0x58, false}},
      {"Print Screen", 70, 0, {44, 0x37, true}},
      {"Scroll Lock", 71, 0, {145, 0x46, false}},
      {"Pause", 72, 0, {19, 0x45, false}},
      {"Insert", 73, 0, {45, 0x52, true}},
      {"Home", 74, 0, {36, 0x47, true}},
      {"Page Up", 75, 0, {33, 0x49, true}},
      {"Delete", 76, 0, {46, 0x53, true}},
      {"End", 77, 0, {35, 0x4F, true}},
      {"Page Down", 78, 0, {34, 0x51, true}},
      {"Right", 79, 0, {39, 0x4D, true}},
      {"Left", 80, 0, {37, 0x4B, true}},
      {"Down", 81, 0, {40, 0x50, true}},
      {"Up", 82, 0, {38, 0x48, true}},
      {"Num Lock", 83, 0, {144, 0x45, true}},
      {"Keypad /", 84, 0, {111, 0x35, true}},
      {"Keypad *", 85, 0, {106, 0x37, false}},
      {"Keypad -", 86, 0, {109, 0x4A, false}},
      {"Keypad +", 87, 0, {107, 0x4E, false}},
      {"Keypad Enter", 88, 0, {13, 0x1C, true}},
      {"Keypad 1", 89, 0, {97, 0x4F, false}},
      {"Keypad 9", 97, 0, {105, 0x49, false}},
      {"Keypad 0", 98, 0, {96, 0x52, false}},
      {"Keypad .", 99, 0, {110, 0x53, false}},
      {"ISO extra key", 100, 0, {226, 0x56, false}},
      {"Menu", 101, 0, {93, 0x5D, true}},
      {"F13", 104, 0, {124, 0x64, false}},
      {"F24", 115, 0, {135, 0x76, false}},
      {"Left Control", 224, 0, {17, 0x1D, false}},
      {"Left Shift", 225, 0, {16, 0x2A, false}},
      {"Left Alt", 226, 0, {18, 0x38, false}},
      {"Left Windows", 227, 0, {91, 0x5B, true}},
      {"Right Control", 228, 0, {17, 0x1D, true}},
      {"Right Shift", 229, 0, {16, 0x36, false}},
      {"Right Alt", 230, 0, {18, 0x38, true}},
      {"Right Windows", 231, 0, {92, 0x5C, true}},
      // Letters go by their label: the key at Q's place typing 'a' is A.
      {"A on a French layout", 20, 'a', {65, 0x10, false}},
      // Keys outside a PC keyboard give nothing.
      {"Unknown", 0, 0, {0, 0, false}},
      {"Volume up", 128, 0, {0, 0, false}},
      {"Out of range", 9999, 0, {0, 0, false}},
  };
  for (const Case& c : cases) {
    // Every failed expectation in this pass is labelled with the case's name, so a wrong field
    // points at its key.
    SCOPED_TRACE(c.name);
    const PcKey key = PcKeyForSdl(c.scancode, c.keycode);
    EXPECT_EQ(key.key, c.expected.key);
    EXPECT_EQ(key.scan, c.expected.scan);
    EXPECT_EQ(key.extended, c.expected.extended);
  }
}

// Every scancode below 512 is tried with keycode 0, so each letter must be found from its scancode
// alone. Keys outside the table give 0 and only mark seen[0], which is never wanted.
TEST(KeyTable, EveryVirtualKeyOfAPcKeyboardIsReachable) {
  std::vector<bool> seen(256, false);
  for (int scancode = 1; scancode < 512; ++scancode) seen[PcKeyForSdl(scancode, 0).key] = true;
  // Besides these single keys, the loops below add digits 48..57, letters 65..90, and the keypad
  // and F1..F24 as 96..107 and 109..135. Code 108 is not wanted, and no case of the first test
  // gives it.
  std::vector<int> wanted = {8,   9,   13,  16,  17,  18,  19,  20,  27,  32,  33, 34,  35,
                             36,  37,  38,  39,  40,  44,  45,  46,  91,  92,  93, 144, 145,
                             186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
  for (int k = 48; k <= 57; ++k) wanted.push_back(k);
  for (int k = 65; k <= 90; ++k) wanted.push_back(k);
  for (int k = 96; k <= 107; ++k) wanted.push_back(k);
  for (int k = 109; k <= 135; ++k) wanted.push_back(k);
  for (int k : wanted) EXPECT_TRUE(seen[k]) << "no key gives " << k;
}

// PcKeyForCode goes from a code back to a key. 160 and 161 give Shift with the left (42) and right
// (54) scan codes of the first test. 162..165 give Control and Alt, with the right-hand one
// extended. The plain 16, 17 and 18 give the left-hand key.
TEST(KeyTable, CodesComeBackAsTheKeysThatSendThem) {
  struct Case {
    int code;
    PcKey expected;
  };
  const std::vector<Case> cases = {
      {160, {16, 42, false}},  {161, {16, 54, false}}, {162, {17, 29, false}},
      {163, {17, 29, true}},   {164, {18, 56, false}}, {165, {18, 56, true}},
      {16, {16, 42, false}},   {17, {17, 29, false}},  {18, {18, 56, false}},
      {27, {27, 1, false}},    {39, {39, 0x4D, true}}, {82, {82, 0x13, false}},
      {13, {13, 0x1C, false}},  // the main Enter key, not the keypad's
      {7, {7, 0, false}},       // a code no key sends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const PcKey key = PcKeyForCode(c.code);
    EXPECT_EQ(key.key, c.expected.key);
    EXPECT_EQ(key.scan, c.expected.scan);
    EXPECT_EQ(key.extended, c.expected.extended);
  }
}

// Every code a key of the keyboard gives the program has a name, and the name
// leads back to the code; the constants and the names agree.
TEST(KeyTable, EveryCodeAProgramSeesHasItsName) {
  // For each scancode that gives a key, SidedKeyCode turns it into the code a program sees. That
  // code must have a name, and KeyCodeNamed must turn the name back into the same code. The names
  // of 16, 17 and 18 are expected to be empty below, so SidedKeyCode must turn the table's
  // modifier keys into other codes.
  for (int scancode = 1; scancode < 512; ++scancode) {
    const PcKey key = PcKeyForSdl(scancode, 0);
    if (key.key == 0) continue;
    const int code = SidedKeyCode(key);
    const std::string_view name = KeyName(code);
    EXPECT_FALSE(name.empty()) << "code " << code << " (scancode " << scancode << ") has no name";
    EXPECT_EQ(KeyCodeNamed(name), code) << name;
  }
  struct Case {
    int code;
    const char* name;
  };
  // Digits and letters are named by their character alone, keypad keys as NumpadN, and modifiers
  // with their side first.
  const std::vector<Case> cases = {
      {KeyEscape, "Escape"},     {KeyR, "R"},         {Key0, "0"},
      {KeyNumpad9, "Numpad9"},   {KeyF24, "F24"},     {KeyLeftShift, "LeftShift"},
      {KeyRightAlt, "RightAlt"}, {KeyQuote, "Quote"}, {KeyExtraBackslash, "ExtraBackslash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyName(c.code), c.name);
    EXPECT_EQ(KeyCodeNamed(c.name), c.code);
  }
  EXPECT_EQ(KeyCodeNamed("escape"), KeyEscape);  // any case
  EXPECT_EQ(KeyCodeNamed("numpad5"), KeyNumpad5);
  // Near misses give 0: the empty string, an unsided Shift, the short Esc, F25 past F24, a
  // prefixed KeyR and a doubled RR.
  for (const char* unknown : {"", "Shift", "Esc", "F25", "KeyR", "RR"}) {
    EXPECT_EQ(KeyCodeNamed(unknown), 0) << unknown;
  }
  // These codes have no name: 0, 7 (sent by no key), the unsided modifiers 16..18, and 256 and -1.
  for (int code : {0, 7, 16, 17, 18, 256, -1}) EXPECT_TRUE(KeyName(code).empty()) << code;
}

}  // namespace
}  // namespace engine::host
