// Pads that a host reads by polling (XInput, the browser's Gamepad API): the
// state read now is compared with the last one, and what changed goes out as
// pad messages, in the order a pad would send them: connection, buttons,
// axes; a pad gone sends its disconnection alone.
#pragma once

#include <array>
#include <functional>

#include "host/host.h"

namespace engine::host {

struct PadReading {
  bool connected = false;
  std::array<int, kPadButtons> buttons{};  // 1 held
  std::array<int, kPadAxes> axes{};        // -32768..32767
};

// Sends what changed from `last` to `now` for pad `slot`; `last` becomes `now`.
void SendPadChanges(int slot, PadReading& last, const PadReading& now,
                    const std::function<void(const Message&)>& send);

}  // namespace engine::host
