// The desktop's window scale (see desktop_scale.h).
#include "host/sdl/desktop_scale.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine::host {

double ScaleOfXftDpi(const char* value) {
  if (!value) return 1;
  char* end = nullptr;
  const double dpi = std::strtod(value, &end);
  if (end == value || !std::isfinite(dpi)) return 1;
  return std::clamp(dpi / 96, 1.0, 4.0);
}

namespace {

// Xft.dpi from the resources the X server holds for the desktop (the ones
// xrdb loads), through the Xlib SDL has loaded.
double XScale(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 1;
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return 1;
  using GetDefault = char* (*)(void*, const char*, const char*);
  const auto getDefault = reinterpret_cast<GetDefault>(::dlsym(xlib, "XGetDefault"));
  ::dlclose(xlib);  // SDL keeps its own reference, so the function stays
  return getDefault ? ScaleOfXftDpi(getDefault(info.info.x11.display, "Xft", "dpi")) : 1;
}

}  // namespace

double DesktopScale(SDL_Window* window, int width, int height) {
  double scale = XScale(window);
  if (scale <= 1) return 1;
  SDL_Rect usable{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    scale = std::min(
        {scale, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
  }
  return std::max(scale, 1.0);
}

}  // namespace engine::host
