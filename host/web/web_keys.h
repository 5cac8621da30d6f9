// Browser keyboard events as PC keys.
#pragma once

#include "host/pc_keyboard.h"

namespace engine::host {

// The key of a browser keyboard event: its virtual-key code from the event's
// keyCode (browsers give Windows' numbers), its scan code and extended flag
// from the physical key the event's `code` names ("ArrowLeft", "KeyR", ...).
// A key of 0 when the event names no key we know.
PcKey PcKeyOfBrowserKey(int keyCode, const char* code);

// Whether the page's own action for this key (scrolling with the arrows and
// the space bar, quick find, ...) is to be prevented: yes, except for F1-F12
// and while Control or Meta is held, so the browser's shortcuts still work.
bool PreventsPageAction(const PcKey& key, bool control, bool meta);

}  // namespace engine::host
