// Window messages in the program's terms: which of a window's messages the
// display layer gets, as host Messages, and what the window does itself for
// the pointer's messages.
#pragma once

#include "host/host.h"
#include "host/win32/win32_api.h"

namespace engine::host {

// The message the display layer gets for this window message (all but its
// window), or false for a message it does not get.
bool ToHostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Message* message);

// A button held keeps the pointer's messages coming to the window; a move
// asks to hear when the pointer leaves its client area.
void FollowPointer(HWND window, UINT msg);

}  // namespace engine::host
