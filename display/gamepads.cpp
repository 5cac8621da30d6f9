// The pads' tables and the queries that read them.
#include "display/gamepads.h"

#include <algorithm>
#include <array>

#include "base/math.h"
#include "display/events.h"
#include "display/polled_input.h"
#include "host/host.h"

namespace engine {
namespace {

// One pad's state. `states` holds 1 while a button is down, `hits` counts presses since
// PadButtonHitCount last read that button, and `axes` keeps the raw clamped position of each axis.
struct Pad {
  int connected = 0;
  std::array<int, host::kPadButtons> states{};
  std::array<int, host::kPadButtons> hits{};
  std::array<int, host::kPadAxes> axes{};  // -32768 .. 32767
};

// One table for the whole program, indexed by pad number. Only ResetPadTables brings it back to
// all zeros, including the connected flags.
std::array<Pad, host::kMaxPads>& Pads() {
  static std::array<Pad, host::kMaxPads> pads;
  return pads;
}

bool ValidPad(int pad) { return pad >= 0 && pad < host::kMaxPads; }
bool ValidButton(int button) { return button >= 0 && button < host::kPadButtons; }
bool ValidAxis(int axis) { return axis >= 0 && axis < host::kPadAxes; }

void ClearButtonsAndAxes(Pad& pad) {
  pad.states.fill(0);
  pad.hits.fill(0);
  pad.axes.fill(0);
}

}  // namespace

// The first switch sorts out ids that are not pad events and returns false for them. A pad event
// whose pad is out of range is still taken (true) so it goes no further, but it changes nothing.
bool TakePadEvent(int id, int data, int pad, int value) {
  switch (id) {
    case EventPadConnect:
    case EventPadDisconnect:
    case EventPadButtonDown:
    case EventPadButtonUp:
    case EventPadAxis: break;
    default: return false;
  }
  if (!ValidPad(pad)) return true;
  Pad& p = Pads()[pad];
  switch (id) {
    case EventPadConnect:
    case EventPadDisconnect:
      // Connecting or disconnecting starts from all buttons up and all axes at 0, so no press or
      // stick position carries over from before.
      ClearButtonsAndAxes(p);
      p.connected = id == EventPadConnect ? 1 : 0;
      break;
    case EventPadButtonDown:
      p.connected = 1;  // a pad that was there before the program looked
      // A hit counts only on an up-to-down change. For down, down, up, down the hits come to 2,
      // because the second down finds the state already 1.
      if (ValidButton(data) && p.states[data] == 0) {
        p.states[data] = 1;
        p.hits[data] = WrapAdd(p.hits[data], 1);
      }
      break;
    case EventPadButtonUp:
      if (ValidButton(data)) p.states[data] = 0;
      break;
    case EventPadAxis:
      p.connected = 1;
      // Values outside the 16-bit range are held at its ends, so GetPadAxis divides a value within
      // -32768..32767.
      if (ValidAxis(data)) p.axes[data] = std::clamp(value, -32768, 32767);
      break;
    default: break;
  }
  return true;
}

int IsPadConnected(int pad) {
  PollInput();
  return ValidPad(pad) ? Pads()[pad].connected : 0;
}

int PadButtonHitCount(int pad, int button) {
  PollInput();
  if (!ValidPad(pad) || !ValidButton(button)) return 0;
  // Reading resets the count. Three presses between queries give 3, then 0 on the next query
  // unless the button is pressed again.
  int& hits = Pads()[pad].hits[button];
  const int count = hits;
  hits = 0;
  return count;
}

int IsPadButtonDown(int pad, int button) {
  PollInput();
  return ValidPad(pad) && ValidButton(button) ? Pads()[pad].states[button] : 0;
}

float GetPadAxis(int pad, int axis) {
  PollInput();
  if (!ValidPad(pad) || !ValidAxis(axis)) return 0.0f;
  // 32767 is full scale both ways, so that -32768 reads as -1 too.
  return std::clamp(static_cast<float>(Pads()[pad].axes[axis]) / 32767.0f, -1.0f, 1.0f);
}

int PadHat(int pad) {
  PollInput();
  if (!ValidPad(pad)) return 0;
  const auto& held = Pads()[pad].states;
  // The held d-pad buttons combine as bits. Up and Right held give 1 | 2 = 3, and opposite
  // directions can both be set.
  return (held[PadUp] ? PadHatUp : 0) | (held[PadRight] ? PadHatRight : 0) |
         (held[PadDown] ? PadHatDown : 0) | (held[PadLeft] ? PadHatLeft : 0);
}

// Messages are pumped first, so pending pad events land before they are discarded. The connected
// flags are kept.
void FlushPadState() {
  PollInput();
  for (Pad& pad : Pads()) ClearButtonsAndAxes(pad);
}

void ResetPadTables() { Pads() = {}; }

}  // namespace engine
