// The Gamepad API's pads as pad messages.
#include "host/web/web_pads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten/html5.h>

namespace engine::host {
namespace {

// The standard mapping's button for each of ours (A, B, X, Y, Back, Guide,
// Start, the sticks, the shoulders, the d-pad).
constexpr int kStandardButton[kPadButtons] = {0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15};
constexpr int kLeftTrigger = 6, kRightTrigger = 7;  // analog buttons 0..1

int Scaled(double position) {
  return static_cast<int>(std::lround(std::clamp(position, -1.0, 1.0) * 32767.0));
}

}  // namespace

void WebPads::Poll(const std::function<void(const Message&)>& send) {
  const bool sampled = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
  const int count = sampled ? emscripten_get_num_gamepads() : 0;
  for (int slot = 0; slot < kMaxPads; ++slot) {
    Pad& pad = pads_[slot];
    EmscriptenGamepadEvent state{};
    const bool connected =
        slot < count && emscripten_get_gamepad_status(slot, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
        state.connected && std::strcmp(state.mapping, "standard") == 0;
    Message m;
    m.pad = slot;
    if (!connected) {
      if (pad.connected) {
        pad = Pad{};
        m.kind = MessageKind::PadDisconnect;
        send(m);
      }
      continue;
    }
    if (!pad.connected) {
      pad.connected = true;
      m.kind = MessageKind::PadConnect;
      send(m);
    }
    for (int button = 0; button < kPadButtons; ++button) {
      const int index = kStandardButton[button];
      const int down = index < state.numButtons && state.digitalButton[index] ? 1 : 0;
      if (down == pad.buttons[button]) continue;
      pad.buttons[button] = down;
      m.kind = down ? MessageKind::PadButtonDown : MessageKind::PadButtonUp;
      m.button = button;
      send(m);
    }
    const auto axisAt = [&](int i) { return i < state.numAxes ? Scaled(state.axis[i]) : 0; };
    const auto buttonAt = [&](int i) {
      return i < state.numButtons ? Scaled(state.analogButton[i]) : 0;
    };
    const int axes[kPadAxes] = {axisAt(0),
                                axisAt(1),
                                axisAt(2),
                                axisAt(3),
                                buttonAt(kLeftTrigger),
                                buttonAt(kRightTrigger)};
    for (int axis = 0; axis < kPadAxes; ++axis) {
      if (axes[axis] == pad.axes[axis]) continue;
      pad.axes[axis] = axes[axis];
      m.kind = MessageKind::PadAxis;
      m.button = axis;
      m.value = axes[axis];
      send(m);
    }
  }
}

}  // namespace engine::host
