/*
 * Gives a window's device context a pixel format built from the display flag bits and lists the
 * desktop's display modes of 16 bits or more, for both the shown and the hidden windows.
 */
#include "host/win32/wgl_windows.h"

#include "host/win32/win32_api.h"

namespace engine::host {

// The build stops if the system headers lay these structures out at other sizes.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
static_assert(sizeof(DEVMODEA) == 156);

bool SetPixelFormatForFlags(void* deviceContext, int flags) {
  HDC dc = static_cast<HDC>(deviceContext);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (flags & 2) format.dwFlags |= PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  // A count of 1 asks only that the part be there; ChoosePixelFormat then picks the nearest format
  // the driver offers.
  format.cColorBits = 1;
  format.cAlphaBits = (flags & 4) ? 1 : 0;
  format.cDepthBits = (flags & 8) ? 1 : 0;
  format.cStencilBits = (flags & 16) ? 1 : 0;
  format.cAccumBits = (flags & 32) ? 1 : 0;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(dc, &format);
  if (chosen == 0) return false;
  SetPixelFormat(dc, chosen, &format);
  return true;
}

std::vector<DisplayMode> DesktopDisplayModes() {
  std::vector<DisplayMode> modes;
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  // Ends at 1024 modes or at the first index the system does not list, reusing one DEVMODEA
  // throughout.
  for (DWORD index = 0; modes.size() < 1024 && EnumDisplaySettingsA(nullptr, index, &mode);
       ++index) {
    // Skipped modes do not count toward the 1024.
    if (mode.dmBitsPerPel < 16) continue;
    modes.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                     static_cast<int>(mode.dmBitsPerPel),
                     static_cast<int>(mode.dmDisplayFrequency)});
  }
  return modes;
}

}  // namespace engine::host
