// Gamepads in a page through the browser's Gamepad API, which is polled: each
// pump samples the pads in the "standard" mapping and turns the differences
// into pad messages. Pads in another mapping are left out: their buttons have
// no known places.
#pragma once

#include <array>
#include <functional>

#include "host/polled_pads.h"

namespace engine::host {

class WebPads {
public:
  void Poll(const std::function<void(const Message&)>& send);

private:
  std::array<PadReading, kMaxPads> pads_{};
};

}  // namespace engine::host
