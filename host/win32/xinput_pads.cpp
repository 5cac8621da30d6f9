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
  const unsigned now = GetTickCount() | 1;  // never 0, which means "not tried"
  for (int slot = 0; slot < kMaxPads; ++slot) {
    if (!pads_[slot].connected && lastTry_[slot] != 0 && now - lastTry_[slot] < 1000) continue;
    XINPUT_STATE state{};
    PadReading reading;
    reading.connected = getState(static_cast<DWORD>(slot), &state) == ERROR_SUCCESS;
    if (!reading.connected) lastTry_[slot] = now;
    const XINPUT_GAMEPAD& g = state.Gamepad;
    for (int button = 0; reading.connected && button < kPadButtons; ++button) {
      reading.buttons[button] = kButtonBits[button] && (g.wButtons & kButtonBits[button]) ? 1 : 0;
    }
    if (reading.connected) {
      reading.axes = {g.sThumbLX,
                      Downwards(g.sThumbLY),
                      g.sThumbRX,
                      Downwards(g.sThumbRY),
                      Trigger(g.bLeftTrigger),
                      Trigger(g.bRightTrigger)};
    }
    SendPadChanges(slot, pads_[slot], reading, send);
  }
}

}  // namespace engine::host
