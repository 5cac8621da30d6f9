// Which keys are physically down under X, for the SDL host. The server's key
// map (XQueryKeymap) answers by X key code; the X key code of each of our keys
// is learnt from its presses: with SDL_SYSWMEVENT on, SDL hands over each raw
// X event as an event of its own directly before the events it makes of it,
// so a raw key press followed at once by an SDL key press names that key's
// code. A key SDL presses without a raw press of its own (a modifier pressed
// again at focus-in, a key an input method hands back) stays unknown until
// it comes with one. Xlib is reached through the library SDL has loaded, so
// the program does not link against it. Under any other video driver
// (Wayland, offscreen) nothing is watched and every answer is "unknown".
#pragma once

#include <SDL.h>

#include <map>

#include "host/pc_keyboard.h"

namespace engine::host {

class XKeys {
public:
  enum class State { Unknown, Up, Down };

  // Starts for the X display of `window` once; later calls do nothing.
  // Stays off unless SDL's video driver is X11 and Xlib has the query.
  void Start(SDL_Window* window);
  bool Started() const { return display_ != nullptr; }

  // The host hands over every event it takes from SDL's queue, in order: a
  // raw X event (SDL_SYSWMEVENT) here, which it ignores otherwise, and any
  // other event to Saw, with the key of an SDL key press (null for anything
  // else): a raw key press directly before that press was this key's.
  void SawRaw(const SDL_Event& event);
  void Saw(const PcKey* pressed);

  // Whether the key is down now, for a key pressed at least once since Start.
  State Query(const PcKey& key) const;

private:
  void* display_ = nullptr;
  int (*queryKeymap_)(void* display, char keys[32]) = nullptr;
  int lastRawPress_ = 0;      // X key code of a raw key press directly before, or 0
  std::map<int, int> codes_;  // X key code by PcKeyId
};

}  // namespace engine::host
