// Pad readings turned into pad messages (see polled_pads.h).
#include "host/polled_pads.h"

namespace engine::host {

void SendPadChanges(int slot, PadReading& last, const PadReading& now,
                    const std::function<void(const Message&)>& send) {
  // One message is reused for every send; only its kind, button and value change between sends.
  Message m;
  m.pad = slot;
  if (!now.connected) {
    if (last.connected) {
      m.kind = MessageKind::PadDisconnect;
      send(m);
    }
    // Cleared, so a later reconnection is compared with nothing held and every axis at 0, and it
    // sends PadConnect and then each held button and non-zero axis.
    last = PadReading{};
    return;
  }
  if (!last.connected) {
    m.kind = MessageKind::PadConnect;
    send(m);
  }
  for (int button = 0; button < kPadButtons; ++button) {
    if (now.buttons[button] == last.buttons[button]) continue;
    m.kind = now.buttons[button] ? MessageKind::PadButtonDown : MessageKind::PadButtonUp;
    m.button = button;
    send(m);
  }
  for (int axis = 0; axis < kPadAxes; ++axis) {
    if (now.axes[axis] == last.axes[axis]) continue;
    m.kind = MessageKind::PadAxis;
    // An axis goes out with its index in the button field.
    m.button = axis;
    m.value = now.axes[axis];
    send(m);
  }
  last = now;
}

}  // namespace engine::host
