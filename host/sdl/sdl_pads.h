// Gamepads over SDL's game controller API: up to four pads, each in the
// standard layout SDL maps every known controller to, turned into pad
// messages (which belong to no window).
#pragma once

#include <SDL.h>

#include <array>
#include <functional>

#include "host/host.h"

namespace engine::host {

class SdlPads {
public:
  SdlPads() = default;
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Starts SDL's game controller subsystem (once; pads are simply absent if
  // it cannot). The pads already plugged in arrive as connections at the
  // next pump, so a host starts it once a message handler is there to hear.
  void Start();

  // Turns a controller event into a pad message and sends it. False for any
  // other event.
  bool Handle(const SDL_Event& event, const std::function<void(const Message&)>& send);

private:
  int SlotOf(SDL_JoystickID instance) const;

  bool started_ = false;
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
  };
  std::array<Pad, kMaxPads> pads_{};
};

}  // namespace engine::host
