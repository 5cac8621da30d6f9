// The keys the virtual host sends for scripted key codes, in the Windows
// build: the sided shift, control and alt keys by their PC scan codes, other
// keys as the keyboard layout maps them.
#include "host/pc_keyboard.h"
#include "host/win32/win32_api.h"

namespace engine::host {

PcKey PcKeyForCode(int code) {
  PcKey sided;
  if (SidedModifierKey(code, &sided)) return sided;
  if (code < 1 || code > 255) return {0, 0, false};
  const UINT scan = MapVirtualKeyA(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
  return {code, static_cast<int>(scan & 0x7F), false};
}

}  // namespace engine::host
