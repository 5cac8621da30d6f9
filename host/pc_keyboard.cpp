// The side-specific shift, control and alt keys, in both directions.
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

}  // namespace engine::host
