// XInput's controllers as pad messages.
#include "host/win32/xinput_pads.h"

#include <algorithm>

#include "host/win32/win32_api.h"
// After <windows.h>, which it needs.
#include <xinput.h>

namespace engine::host {
namespace {

using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// XInput 1.4 comes with Windows 8 and later, 1.3 with the DirectX runtime,
// 9.1.0 with Vista and 7.
GetStateFunction GetState() {
  static const GetStateFunction function = [] {
    for (const char* name : {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}) {
      if (HMODULE library = LoadLibraryA(name)) {
        return reinterpret_cast<GetStateFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
      }
    }
    return GetStateFunction{nullptr};
  }();
  return function;
}

// XInput's button bits in the standard layout's order (Guide: none).
constexpr WORD kButtonBits[kPadButtons] = {
    XINPUT_GAMEPAD_A,
    XINPUT_GAMEPAD_B,
    XINPUT_GAMEPAD_X,
    XINPUT_GAMEPAD_Y,
    XINPUT_GAMEPAD_BACK,
    0,
    XINPUT_GAMEPAD_START,
    XINPUT_GAMEPAD_LEFT_THUMB,
    XINPUT_GAMEPAD_RIGHT_THUMB,
    XINPUT_GAMEPAD_LEFT_SHOULDER,
    XINPUT_GAMEPAD_RIGHT_SHOULDER,
    XINPUT_GAMEPAD_DPAD_UP,
    XINPUT_GAMEPAD_DPAD_DOWN,
    XINPUT_GAMEPAD_DPAD_LEFT,
    XINPUT_GAMEPAD_DPAD_RIGHT,
};

// XInput's sticks grow upwards; the layout's grow downwards.
int Downwards(SHORT up) { return std::min(32767, -static_cast<int>(up)); }
int Trigger(BYTE value) { return value * 32767 / 255; }

}  // namespace

void XInputPads::Poll(const std::function<void(const Message&)>& send) {
  const GetStateFunction getState = GetState();
  if (!getState) return;
  const unsigned now = GetTickCount();
  for (int slot = 0; slot < kMaxPads; ++slot) {
    Pad& pad = pads_[slot];
    if (!pad.connected && pad.lastTry != 0 && now - pad.lastTry < 1000) continue;
    XINPUT_STATE state{};
    const bool connected = getState(static_cast<DWORD>(slot), &state) == ERROR_SUCCESS;
    Message m;
    m.pad = slot;
    if (!connected) {
      pad.lastTry = now == 0 ? 1 : now;
      if (pad.connected) {
        pad = Pad{};
        pad.lastTry = now == 0 ? 1 : now;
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
    const XINPUT_GAMEPAD& g = state.Gamepad;
    for (int button = 0; button < kPadButtons; ++button) {
      const int down = kButtonBits[button] && (g.wButtons & kButtonBits[button]) ? 1 : 0;
      if (down == pad.buttons[button]) continue;
      pad.buttons[button] = down;
      m.kind = down ? MessageKind::PadButtonDown : MessageKind::PadButtonUp;
      m.button = button;
      send(m);
    }
    const int axes[kPadAxes] = {g.sThumbLX,
                                Downwards(g.sThumbLY),
                                g.sThumbRX,
                                Downwards(g.sThumbRY),
                                Trigger(g.bLeftTrigger),
                                Trigger(g.bRightTrigger)};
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
