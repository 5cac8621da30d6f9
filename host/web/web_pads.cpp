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
// The standard mapping's triggers are analog buttons reading 0..1, so they scale to 0..32767 only,
// unlike the sticks' -1..1.
constexpr int kLeftTrigger = 6, kRightTrigger = 7;  // analog buttons 0..1

// Clamps, then rounds to the nearest step: 0.5 gives lround(16383.5) = 16384, and -1 gives -32767,
// never -32768.
int Scaled(double position) {
  return static_cast<int>(std::lround(std::clamp(position, -1.0, 1.0) * 32767.0));
}

}  // namespace

void WebPads::Poll(const std::function<void(const Message&)>& send) {
  const bool sampled = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
  // When sampling fails the count is 0, so every slot reads as disconnected this pump.
  const int count = sampled ? emscripten_get_num_gamepads() : 0;
  for (int slot = 0; slot < kMaxPads; ++slot) {
    EmscriptenGamepadEvent state{};
    PadReading reading;
    // A pad counts only if its slot is within the count, its status is read, it is connected and
    // it uses the "standard" mapping; any other pad keeps the default, disconnected reading.
    reading.connected = slot < count &&
                        emscripten_get_gamepad_status(slot, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                        state.connected && std::strcmp(state.mapping, "standard") == 0;
    if (reading.connected) {
      for (int button = 0; button < kPadButtons; ++button) {
        const int index = kStandardButton[button];
        // A button the pad does not report reads as released.
        reading.buttons[button] = index < state.numButtons && state.digitalButton[index] ? 1 : 0;
      }
      const auto axisAt = [&](int i) { return i < state.numAxes ? Scaled(state.axis[i]) : 0; };
      const auto buttonAt = [&](int i) {
        return i < state.numButtons ? Scaled(state.analogButton[i]) : 0;
      };
      reading.axes = {axisAt(0),
                      axisAt(1),
                      axisAt(2),
                      axisAt(3),
                      buttonAt(kLeftTrigger),
                      buttonAt(kRightTrigger)};
    }
    // Every slot, connected or not, goes with its previous reading in pads_, so a pad that
    // vanishes is compared too.
    SendPadChanges(slot, pads_[slot], reading, send);
  }
}

}  // namespace engine::host
