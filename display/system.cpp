// The system driver over the host: the guarded message pump, posted calls,
// the modifier-key state and the translation of window messages to events.
#include "display/system.h"

#include <memory>

#include "base/exit_handlers.h"
#include "display/app_values.h"
#include "display/events.h"
#include "display/graphics.h"
#include "host/pc_keyboard.h"

namespace engine {
namespace {

struct SystemState {
  bool initialised = false;
  std::unique_ptr<THostSystemDriver> driver;
  bool pumping = false;
  int modifiers = 0;
  host::Window* pointerWindow = nullptr;  // the window the pointer was last seen in
};

SystemState& System() {
  static SystemState state;
  return state;
}

// Marks a pump as running for its lifetime, so the mark is cleared even when
// an error raised by a hook function passes through.
class PumpMark {
public:
  PumpMark() { System().pumping = true; }
  ~PumpMark() { System().pumping = false; }
  PumpMark(const PumpMark&) = delete;
  PumpMark& operator=(const PumpMark&) = delete;
};

void EmitEvent(int id, const ObjectRef& source, int data, int x, int y) {
  TEvent::Create(id, source, data, System().modifiers, x, y, nullptr)->Emit();
}

}  // namespace

int THostSystemDriver::Poll() {
  host::TheHost().Pump();
  return 0;
}

int THostSystemDriver::Wait() {
  RunBeforeShowFunctions();
  host::TheHost().WaitAndPump();
  return 0;
}

int THostSystemDriver::MoveMouse(int x, int y) {
  host::TheHost().MoveMouse(x, y);
  return 0;
}

int THostSystemDriver::SetMouseVisible(int visible) {
  host::TheHost().SetPointerVisible(visible != 0);
  return 0;
}

namespace {

int ShowRequester(host::RequesterKind kind, const std::string& text, int serious) {
  return host::TheHost().ShowRequester({kind, AppTitle(), text, serious != 0});
}

}  // namespace

int THostSystemDriver::Notify(const std::string& text, int serious) {
  ShowRequester(host::RequesterKind::Notify, text, serious);
  return 0;
}

int THostSystemDriver::Confirm(const std::string& text, int serious) {
  return ShowRequester(host::RequesterKind::Confirm, text, serious) == host::AnswerYes ? 1 : 0;
}

int THostSystemDriver::Proceed(const std::string& text, int serious) {
  const int answer = ShowRequester(host::RequesterKind::Proceed, text, serious);
  return answer == host::AnswerYes || answer == host::AnswerNo ? answer : -1;
}

std::string THostSystemDriver::RequestFile(const std::string& title, const std::string& filter,
                                           int save, const std::string& path) {
  return host::TheHost().ChoosePath({false, save != 0, title, filter, path});
}

std::string THostSystemDriver::RequestDir(const std::string& title, const std::string& path) {
  return host::TheHost().ChoosePath({true, false, title, "", path});
}

int THostSystemDriver::OpenURL(const std::string& url) {
  return host::TheHost().OpenAddress(url) ? 1 : 0;
}

TSystemDriver* SystemDriver() { return System().driver.get(); }

void HideMouse() {
  if (TSystemDriver* driver = SystemDriver()) driver->SetMouseVisible(0);
}

void ShowMouse() {
  if (TSystemDriver* driver = SystemDriver()) driver->SetMouseVisible(1);
}

void Notify(const std::string& text, int serious) {
  if (TSystemDriver* driver = SystemDriver()) driver->Notify(text, serious);
}

int Confirm(const std::string& text, int serious) {
  TSystemDriver* driver = SystemDriver();
  return driver ? driver->Confirm(text, serious) : 0;
}

int Proceed(const std::string& text, int serious) {
  TSystemDriver* driver = SystemDriver();
  return driver ? driver->Proceed(text, serious) : -1;
}

std::string RequestFile(const std::string& title, const std::string& filter, int save,
                        const std::string& path) {
  TSystemDriver* driver = SystemDriver();
  return driver ? driver->RequestFile(title, filter, save, path) : "";
}

std::string RequestDir(const std::string& title, const std::string& path) {
  TSystemDriver* driver = SystemDriver();
  return driver ? driver->RequestDir(title, path) : "";
}

int OpenURL(const std::string& url) {
  TSystemDriver* driver = SystemDriver();
  return driver ? driver->OpenURL(url) : 0;
}

void PollSystem() {
  SystemState& system = System();
  if (system.pumping || !system.driver) return;
  PumpMark mark;
  system.driver->Poll();
}

void WaitSystem() {
  SystemState& system = System();
  if (system.pumping || !system.driver) return;
  PumpMark mark;
  system.driver->Wait();
}

bool SystemPumpRunning() { return System().pumping; }

int ModifierState() { return System().modifiers; }

void UpdateModifierState(const host::Message& message) {
  switch (message.kind) {
    case host::MessageKind::KeyDown:
    case host::MessageKind::KeyUp:
    case host::MessageKind::SysKeyDown:
    case host::MessageKind::SysKeyUp:
      if (host::ModifierBitOfKey(message.key) != 0) System().modifiers = message.modifiers & 15;
      break;
    default: break;
  }
}

void PostCall(std::function<void()> call) { host::TheHost().PostCall(std::move(call)); }

void TranslateWindowMessage(const host::Message& message, const ObjectRef& source) {
  using host::MessageKind;
  UpdateModifierState(message);
  const bool keyInRange = message.key >= 1 && message.key <= 255;
  switch (message.kind) {
    case MessageKind::Deactivate:
      // Focus moving to another window of ours is not a suspension.
      if (!message.otherIsOurs) EmitEvent(EventAppSuspend, source, 0, 0, 0);
      break;
    case MessageKind::Activate:
      if (!message.minimized && !message.otherIsOurs) EmitEvent(EventAppResume, source, 0, 0, 0);
      break;
    case MessageKind::Close: EmitEvent(EventAppTerminate, source, 0, 0, 0); break;
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
      if (keyInRange) {
        EmitEvent(message.repeat ? EventKeyRepeat : EventKeyDown, source,
                  host::SidedKeyCode(message.key, message.scan, message.extended), 0, 0);
      }
      break;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp:
      if (keyInRange) {
        EmitEvent(EventKeyUp, source,
                  host::SidedKeyCode(message.key, message.scan, message.extended), 0, 0);
      }
      break;
    case MessageKind::Char: EmitEvent(EventKeyChar, source, message.character, 0, 0); break;
    case MessageKind::MouseDown:
      EmitEvent(EventMouseDown, source, message.button, message.x, message.y);
      break;
    case MessageKind::MouseUp:
      EmitEvent(EventMouseUp, source, message.button, message.x, message.y);
      break;
    case MessageKind::MouseMove: {
      SystemState& system = System();
      if (message.window != system.pointerWindow) {
        if (system.pointerWindow) EmitEvent(EventMouseLeave, source, 0, message.x, message.y);
        system.pointerWindow = message.window;
        if (message.window) EmitEvent(EventMouseEnter, source, 0, message.x, message.y);
      }
      EmitEvent(EventMouseMove, source, 0, message.x, message.y);
      break;
    }
    case MessageKind::MouseWheel:
      EmitEvent(EventMouseWheel, source, message.wheel / 120, message.x, message.y);
      break;
    case MessageKind::MouseLeave: {
      // The pointer left the client area: the next move into a window enters
      // it again.
      SystemState& system = System();
      if (message.window && message.window == system.pointerWindow) {
        system.pointerWindow = nullptr;
        EmitEvent(EventMouseLeave, source, 0, message.x, message.y);
      }
      break;
    }
    case MessageKind::DisplayModeLost:
    case MessageKind::GraphicsRestored: break;
    case MessageKind::PadConnect: EmitEvent(EventPadConnect, source, 0, message.pad, 0); break;
    case MessageKind::PadDisconnect:
      EmitEvent(EventPadDisconnect, source, 0, message.pad, 0);
      break;
    case MessageKind::PadButtonDown:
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

void ForgetClosedWindow(const host::Window* window) {
  SystemState& system = System();
  if (system.pointerWindow == window) system.pointerWindow = nullptr;
}

void InitSystemModule() {
  SystemState& system = System();
  if (system.initialised) return;
  system.driver = std::make_unique<THostSystemDriver>();
  host::TheHost().RaiseTimerResolution();
  AddExitHandler([] { host::TheHost().RestoreTimerResolution(); });
  system.initialised = true;
}

void ResetSystemForTests() {
  SystemState& system = System();
  system.initialised = false;
  system.driver.reset();
  system.pumping = false;
  system.modifiers = 0;
  system.pointerWindow = nullptr;
}

}  // namespace engine
