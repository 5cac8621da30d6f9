// Window messages in the program's terms (see win32_messages.h).
#include "host/win32/win32_messages.h"

#include "host/pc_keyboard.h"

namespace engine::host {
namespace {

bool BelongsToThisProcess(HWND window) {
  if (!window) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

// The modifier keys as the message being handled left them (GetKeyState
// follows the messages the thread has taken, not the keyboard of now).
int HeldModifiers() {
  int bits = 0;
  if (GetKeyState(VK_SHIFT) < 0) bits |= ModShift;
  if (GetKeyState(VK_CONTROL) < 0) bits |= ModControl;
  if (GetKeyState(VK_MENU) < 0) bits |= ModAlt;
  if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) bits |= ModSystem;
  return bits;
}

// The client-area point packed in a message's lParam.
void PointOf(LPARAM lParam, Message* message) {
  message->x = static_cast<short>(LOWORD(lParam));
  message->y = static_cast<short>(HIWORD(lParam));
}

// The window losing or getting the activation, and whether the window on the
// other side of the change (lParam) is one of this program's.
void Activation(HWND window, WPARAM wParam, LPARAM lParam, Message* message) {
  message->kind = LOWORD(wParam) == WA_INACTIVE ? MessageKind::Deactivate : MessageKind::Activate;
  message->minimized = IsIconic(window) != 0;
  message->otherIsOurs = BelongsToThisProcess(reinterpret_cast<HWND>(lParam));
}

// A key pressed or released: its virtual-key code (1 to 255, else no
// message), scan code, extended bit, auto-repeat and the modifiers held.
bool Key(UINT msg, WPARAM wParam, LPARAM lParam, Message* message) {
  if (wParam < 1 || wParam > 255) return false;
  message->kind = msg == WM_KEYDOWN      ? MessageKind::KeyDown
                  : msg == WM_SYSKEYDOWN ? MessageKind::SysKeyDown
                  : msg == WM_KEYUP      ? MessageKind::KeyUp
                                         : MessageKind::SysKeyUp;
  SetKey(*message, PcKey{static_cast<int>(wParam), static_cast<int>((lParam >> 16) & 0x7F),
                         ((lParam >> 24) & 1) != 0});
  message->repeat = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && ((lParam >> 30) & 1) != 0;
  message->modifiers = HeldModifiers();
  return true;
}

// A mouse button pressed or released: 1 left, 2 right, 3 middle.
void Button(UINT msg, LPARAM lParam, Message* message) {
  const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  message->kind = down ? MessageKind::MouseDown : MessageKind::MouseUp;
  message->button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)   ? 1
                    : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 2
                                                                     : 3;
  PointOf(lParam, message);
}

// The pointer left the client area: where it is now, in client coordinates.
void Leave(HWND window, Message* message) {
  message->kind = MessageKind::MouseLeave;
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(window, &point);
  message->x = point.x;
  message->y = point.y;
}

// The wheel turned (its delta), with the pointer's screen point given in
// client coordinates.
void Wheel(HWND window, WPARAM wParam, LPARAM lParam, Message* message) {
  message->kind = MessageKind::MouseWheel;
  message->wheel = static_cast<short>(HIWORD(wParam));
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ScreenToClient(window, &point);
  message->x = point.x;
  message->y = point.y;
}

}  // namespace

bool ToHostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Message* message) {
  switch (msg) {
    case WM_ACTIVATE: Activation(window, wParam, lParam, message); return true;
    case WM_CLOSE: message->kind = MessageKind::Close; return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: return Key(msg, wParam, lParam, message);
    case WM_CHAR:
    case WM_SYSCHAR:
      message->kind = MessageKind::Char;
      message->character = static_cast<int>(wParam & 0xFFFF);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: Button(msg, lParam, message); return true;
    case WM_MOUSEMOVE:
      message->kind = MessageKind::MouseMove;
      PointOf(lParam, message);
      return true;
    case WM_MOUSELEAVE: Leave(window, message); return true;
    case WM_MOUSEWHEEL: Wheel(window, wParam, lParam, message); return true;
    default: return false;
  }
}

void FollowPointer(HWND window, UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: SetCapture(window); break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: ReleaseCapture(); break;
    case WM_MOUSEMOVE: {
      // Asks for WM_MOUSELEAVE when the pointer leaves the client area (the
      // request ends with that message, so it is renewed by the next move).
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
      TrackMouseEvent(&track);
      break;
    }
    default: break;
  }
}

}  // namespace engine::host
