// The full-screen view and the keys that toggle it (see full_screen_view.h).
#include "display/full_screen_view.h"

#include <array>

#include "base/key_codes.h"
#include "display/gl_graphics.h"
#include "host/host.h"

namespace engine {
namespace {

struct Keys {
  bool on = false;
  // Keys whose press toggled the view: their release is taken too.
  std::array<bool, 256> taken{};
};

Keys& TheKeys() {
  static Keys keys;
  return keys;
}

bool IsToggle(const host::Message& m) {
  if (m.key == KeyF11) return true;
  return m.key == KeyEnter && (m.modifiers & host::ModAlt) != 0;
}

// A display opened full screen has a display mode of its own, and no view.
bool HasView(const host::Window* window) {
  return window && !OpenedFullScreen(window) && host::HostInstalled();
}

}  // namespace

int SetFullScreenView(int on) {
  host::Window* window = CurrentGLWindow();
  if (!HasView(window)) return 0;
  host::Host& h = host::TheHost();
  h.SetFullScreenView(window, on != 0);
  return h.FullScreenView(window) ? 1 : 0;
}

int FullScreenView() {
  host::Window* window = CurrentGLWindow();
  return HasView(window) && host::TheHost().FullScreenView(window) ? 1 : 0;
}

void SetFullScreenKeys(int on) {
  TheKeys() = {};
  TheKeys().on = on != 0;
}

int FullScreenKeys() { return TheKeys().on ? 1 : 0; }

bool TakeFullScreenKey(const host::Message& m) {
  Keys& keys = TheKeys();
  if (!keys.on || m.key < 0 || m.key > 255) return false;
  switch (m.kind) {
    case host::MessageKind::KeyDown:
    case host::MessageKind::SysKeyDown:
      if (!IsToggle(m)) return false;
      if (!m.repeat && HasView(m.window)) {
        host::Host& h = host::TheHost();
        h.SetFullScreenView(m.window, !h.FullScreenView(m.window));
      }
      keys.taken[m.key] = true;
      return true;
    case host::MessageKind::KeyUp:
    case host::MessageKind::SysKeyUp:
      if (!keys.taken[m.key]) return false;
      keys.taken[m.key] = false;
      return true;
    default: return false;
  }
}

}  // namespace engine
