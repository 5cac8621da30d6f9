// Gamepads in a page through the browser's Gamepad API, which is polled: each
// pump samples the pads in the "standard" mapping and turns the differences
// into pad messages. Pads in another mapping are left out: their buttons have
// no known places.
#pragma once

#include <array>
#include <functional>

#include "host/host.h"

namespace engine::host {

class WebPads {
public:
  void Poll(const std::function<void(const Message&)>& send);

private:
  struct Pad {
    bool connected = false;
    std::array<int, kPadButtons> buttons{};
    std::array<int, kPadAxes> axes{};
  };
  std::array<Pad, kMaxPads> pads_{};
};

}  // namespace engine::host
