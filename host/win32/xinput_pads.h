// Gamepads on Windows through XInput, which is polled: each pump compares the
// four controllers' states with the last ones and turns the differences into
// pad messages. The XInput library is loaded when first needed; without it
// (or under Wine without pads) there are simply no pads.
#pragma once

#include <array>
#include <functional>

#include "host/polled_pads.h"

namespace engine::host {

class XInputPads {
public:
  // Reads the controllers and sends what changed. A slot that was empty is
  // asked again only about once a second: asking an empty slot is slow.
  void Poll(const std::function<void(const Message&)>& send);

private:
  std::array<PadReading, kMaxPads> pads_{};
  std::array<unsigned, kMaxPads> lastTry_{};  // GetTickCount of the last read of an empty slot
};

}  // namespace engine::host
