// How much larger than its pixels a window opens on a desktop set to scale
// its windows. Under X the desktop says so in the Xft.dpi resource (96 is 1,
// 192 is 2), which desktops set from their scaling setting; under Wayland
// the compositor's output scale reaches the window through SDL's high-DPI
// drawable instead, so this gives 1 there.
#pragma once

struct SDL_Window;

namespace engine::host {

// The factor (1 or more) for a window of this size, made smaller where the
// scaled window would not fit the desktop's usable area. 1 when the window is
// not on X or no Xft.dpi is set.
double DesktopScale(SDL_Window* window, int width, int height);

// The factor an Xft.dpi resource value stands for: 1 for none, for what is
// not a number, or for less than 96 dots per inch; at most 4.
double ScaleOfXftDpi(const char* value);

}  // namespace engine::host
