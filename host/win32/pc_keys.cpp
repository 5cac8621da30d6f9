// The keys the virtual host sends for scripted key codes, in the Windows
// build (the SDL key table is not part of it): the sided shift, control and
// alt keys by their PC scan codes, other keys as the keyboard layout maps them.
#include "host/win32/win32_api.h"

#include "host/sdl/key_table.h"

namespace engine::host {

PcKey PcKeyForCode(int code) {
  switch (code) {
    case 16: case 160: return {16, 42, false};
    case 161: return {16, 54, false};
    case 17: case 162: return {17, 29, false};
    case 163: return {17, 29, true};
    case 18: case 164: return {18, 56, false};
    case 165: return {18, 56, true};
    default: break;
  }
  if (code < 1 || code > 255) return {0, 0, false};
  const UINT scan = MapVirtualKeyA(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
  return {code, static_cast<int>(scan & 0x7F), false};
}

}  // namespace engine::host
