// Keys physically down under X (see x_keys.h).
#include "host/sdl/x_keys.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

namespace engine::host {

void XKeys::Start(SDL_Window* window) {
  if (display_) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // RTLD_NOLOAD only finds a libX11 already loaded in the process, such as the one SDL's X11
  // driver uses; it never loads a new copy.
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  queryKeymap_ = reinterpret_cast<int (*)(void*, char*)>(::dlsym(xlib, "XQueryKeymap"));
  ::dlclose(xlib);  // SDL keeps its own reference, so the function stays
  if (!queryKeymap_) return;
  display_ = info.info.x11.display;
  // Without this, SDL drops raw X events, so SawRaw would never see a press to learn a code from.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void XKeys::SawRaw(const SDL_Event& event) {
  const SDL_SysWMmsg* raw = event.syswm.msg;
  // Every raw event clears this, so only a raw press directly before SDL's key press is paired
  // with it.
  lastRawPress_ = 0;
  if (raw && raw->subsystem == SDL_SYSWM_X11 && raw->msg.x11.event.type == KeyPress) {
    lastRawPress_ = int(raw->msg.x11.event.xkey.keycode);
  }
}

void XKeys::Saw(const PcKey* pressed) {
  // Codes outside 1 to 255 are not kept, which keeps Query's byte index below 32.
  if (pressed && lastRawPress_ > 0 && lastRawPress_ < 256)
    codes_[PcKeyId(*pressed)] = lastRawPress_;
  lastRawPress_ = 0;
}

XKeys::State XKeys::Query(const PcKey& key) const {
  const auto code = codes_.find(PcKeyId(key));
  if (!display_ || code == codes_.end()) return State::Unknown;
  char keys[32] = {};
  queryKeymap_(display_, keys);
  // One bit per key code, lowest bit first: for example, code 38 is bit 6 of byte 4.
  return (keys[code->second / 8] >> (code->second % 8)) & 1 ? State::Down : State::Up;
}

}  // namespace engine::host
