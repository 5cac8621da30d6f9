// What the Windows desktop offers a program: the cursor's visibility, message
// boxes, the common file and folder dialogs, and opening an address with
// its handler.
#pragma once

#include <string>

#include "host/host.h"

namespace engine::host {

// `owner` is the window a box or dialog belongs to (an HWND; null: none).
void SetCursorVisibleWin32(bool visible);
int ShowRequesterWin32(void* owner, const Requester& requester);
std::string ChoosePathWin32(void* owner, const PathRequest& request);
bool OpenAddressWin32(const std::string& url);

}  // namespace engine::host
