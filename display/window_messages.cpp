// The display windows' messages (see window_messages.h).
#include "display/window_messages.h"

#include "base/error.h"
#include "display/events.h"
#include "display/full_screen_view.h"
#include "display/gl_graphics.h"
#include "display/graphics.h"

namespace engine {
namespace {

// The state every translated message shares: the modifier bits copied into each event, and the
// window the pointer tracking last entered. Only UpdateModifierState, the pointer functions,
// ForgetClosedWindow and the test reset change it.
struct WindowMessageState {
  int modifiers = 0;
  host::Window* pointerWindow = nullptr;  // the window the pointer was last seen in
};

WindowMessageState& State() {
  static WindowMessageState state;
  return state;
}

// Each event takes the current modifier bits as its modifier field. TranslateWindowMessage updates
// them first, so a modifier key's own event already carries its new state.
void EmitEvent(int id, const ObjectRef& source, int data, int x, int y) {
  TEvent::Create(id, source, data, State().modifiers, x, y, nullptr)->Emit();
}

// Pad messages come with no window, so they are let through the display-window check in
// DisplayWindowMessage.
bool IsPadMessage(const host::Message& message) {
  switch (message.kind) {
    case host::MessageKind::PadConnect:
    case host::MessageKind::PadDisconnect:
    case host::MessageKind::PadButtonDown:
    case host::MessageKind::PadButtonUp:
    case host::MessageKind::PadAxis: return true;
    default: return false;
  }
}

void EmitKey(const host::Message& message, const ObjectRef& source, int id) {
  // Keys outside 1 to 255 emit nothing; the event's data is the message's code, not its key.
  if (message.key >= 1 && message.key <= 255) EmitEvent(id, source, message.code, 0, 0);
}

void EmitMouseMove(const host::Message& message, const ObjectRef& source) {
  WindowMessageState& state = State();
  // Moving from window A to window B emits Leave, Enter, then Move. After a MouseLeave cleared the
  // tracking, a move into A emits only Enter and Move.
  if (message.window != state.pointerWindow) {
    if (state.pointerWindow) EmitEvent(EventMouseLeave, source, 0, message.x, message.y);
    state.pointerWindow = message.window;
    if (message.window) EmitEvent(EventMouseEnter, source, 0, message.x, message.y);
  }
  EmitEvent(EventMouseMove, source, 0, message.x, message.y);
}

// The pointer left the client area: the next move into a window enters it
// again.
void EmitMouseLeave(const host::Message& message, const ObjectRef& source) {
  WindowMessageState& state = State();
  // A leave from a window other than the tracked one, or a second leave, emits nothing.
  if (message.window && message.window == state.pointerWindow) {
    state.pointerWindow = nullptr;
    EmitEvent(EventMouseLeave, source, 0, message.x, message.y);
  }
}

}  // namespace

// Close requests, paint and the rest need nothing more than their events:
// the host never destroys a window on its own.
void DisplayWindowMessage(const host::Message& message) {
  // Pads belong to no window; the rest is for the windows of our displays.
  if (!IsPadMessage(message) && !IsDisplayWindow(message.window)) return;
  // A full-screen key that is taken ends here, so it becomes no key event.
  if (TakeFullScreenKey(message)) return;
  // A restored context is counted and the graphics are restored; it emits no event.
  if (message.kind == host::MessageKind::GraphicsRestored) {
    CountContextRestored(message.window);
    RestoreLostGraphics();
    return;
  }
  TranslateWindowMessage(message, nullptr);
  // The throw comes after translation; the switch emits nothing for this kind, so the error alone
  // reaches whoever is pumping.
  if (message.kind == host::MessageKind::DisplayModeLost) {
    throw RuntimeError("GLGraphicsDriver failed to set display mode");
  }
}

void TranslateWindowMessage(const host::Message& message, const ObjectRef& source) {
  using host::MessageKind;
  UpdateModifierState(message);
  switch (message.kind) {
    case MessageKind::Deactivate:
      // Focus moving to another window of ours is not a suspension.
      if (!message.otherIsOurs) EmitEvent(EventAppSuspend, source, 0, 0, 0);
      break;
    case MessageKind::Activate:
      // Activation while minimized, or from another window of ours, does not resume.
      if (!message.minimized && !message.otherIsOurs) EmitEvent(EventAppResume, source, 0, 0, 0);
      break;
    case MessageKind::Close: EmitEvent(EventAppTerminate, source, 0, 0, 0); break;
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
      EmitKey(message, source, message.repeat ? EventKeyRepeat : EventKeyDown);
      break;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp: EmitKey(message, source, EventKeyUp); break;
    case MessageKind::Char: EmitEvent(EventKeyChar, source, message.character, 0, 0); break;
    case MessageKind::MouseDown:
      EmitEvent(EventMouseDown, source, message.button, message.x, message.y);
      break;
    case MessageKind::MouseUp:
      EmitEvent(EventMouseUp, source, message.button, message.x, message.y);
      break;
    case MessageKind::MouseMove: EmitMouseMove(message, source); break;
    case MessageKind::MouseWheel:
      // Integer division truncates towards zero: a wheel of 240 gives 2, -120 gives -1, and 60 or
      // -60 give 0.
      EmitEvent(EventMouseWheel, source, message.wheel / 120, message.x, message.y);
      break;
    case MessageKind::MouseLeave: EmitMouseLeave(message, source); break;
    case MessageKind::DisplayModeLost:
    case MessageKind::GraphicsRestored: break;
    case MessageKind::PadConnect: EmitEvent(EventPadConnect, source, 0, message.pad, 0); break;
    case MessageKind::PadDisconnect:
      EmitEvent(EventPadDisconnect, source, 0, message.pad, 0);
      break;
    case MessageKind::PadButtonDown:
      // Pad events carry the pad in x; the button's y is 1 when pressed and 0 when released, and
      // an axis carries its value in y.
      EmitEvent(EventPadButtonDown, source, message.button, message.pad, 1);
      break;
    case MessageKind::PadButtonUp:
      EmitEvent(EventPadButtonUp, source, message.button, message.pad, 0);
      break;
    case MessageKind::PadAxis:
      EmitEvent(EventPadAxis, source, message.button, message.pad, message.value);
      break;
  }
}

int ModifierState() { return State().modifiers; }

void UpdateModifierState(const host::Message& message) {
  switch (message.kind) {
    case host::MessageKind::KeyDown:
    case host::MessageKind::KeyUp:
    case host::MessageKind::SysKeyDown:
    case host::MessageKind::SysKeyUp:
      // Only key messages that mark a modifier change the state, and only the low four bits are
      // kept: modifiers 0x13 become 3.
      if (message.modifier != 0) State().modifiers = message.modifiers & 15;
      break;
    default: break;
  }
}

void ForgetClosedWindow(const host::Window* window) {
  WindowMessageState& state = State();
  // Only the tracked window is forgotten; the modifier bits stay as they are.
  if (state.pointerWindow == window) state.pointerWindow = nullptr;
}

// A fresh value, so the modifiers are 0 and no window is tracked.
void ResetWindowMessagesForTests() { State() = WindowMessageState{}; }

}  // namespace engine
