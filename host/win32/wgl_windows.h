// What the Windows host's display windows and the virtual host's hidden ones
// share: the pixel format a display's flags ask for, and the desktop's
// display modes.
#pragma once

#include <vector>

#include "host/host.h"

namespace engine::host {

// Gives the window's device context (an HDC) the pixel format that matches
// the display flags best (2 double buffer, 4 alpha, 8 depth, 16 stencil,
// 32 accumulation: each asked for by at least one bit); false when none does.
bool SetPixelFormatForFlags(void* dc, int flags);

// The desktop's display modes of 16 bits or more, as the system lists them.
std::vector<DisplayMode> DesktopDisplayModes();

}  // namespace engine::host
