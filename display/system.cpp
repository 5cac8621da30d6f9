// The system driver over the host: the guarded message pump, posted calls and
// the desktop's services.
#include "display/system.h"

#include <memory>

#include "base/exit_handlers.h"
#include "display/app_values.h"
#include "display/graphics.h"
#include "display/waits.h"
#include "display/window_messages.h"

namespace engine {
namespace {

// driver stays null until InitSystemModule runs. pumping is set only while a PumpMark exists.
struct SystemState {
  bool initialised = false;
  std::unique_ptr<THostSystemDriver> driver;
  bool pumping = false;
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

}  // namespace

// The host pump is run and 0 is returned. Any error it raises passes straight to the caller.
int THostSystemDriver::Poll() {
  host::TheHost().Pump();
  return 0;
}

int THostSystemDriver::Wait() {
  // The before-show functions run before the host blocks for the next message.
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
  // Every requester takes the application title as its caption.
  return host::TheHost().ShowRequester({kind, AppTitle(), text, serious != 0});
}

}  // namespace

int THostSystemDriver::Notify(const std::string& text, int serious) {
  ShowRequester(host::RequesterKind::Notify, text, serious);
  return 0;
}

int THostSystemDriver::Confirm(const std::string& text, int serious) {
  // Only AnswerYes gives 1; every other host answer gives 0.
  return ShowRequester(host::RequesterKind::Confirm, text, serious) == host::AnswerYes ? 1 : 0;
}

int THostSystemDriver::Proceed(const std::string& text, int serious) {
  const int answer = ShowRequester(host::RequesterKind::Proceed, text, serious);
  // Yes and no pass through as the host's own values, and any other answer becomes -1.
  return answer == host::AnswerYes || answer == host::AnswerNo ? answer : -1;
}

std::string THostSystemDriver::RequestFile(const std::string& title, const std::string& filter,
                                           int save, const std::string& path) {
  // false asks for a file rather than a folder; save is reduced to a flag.
  return host::TheHost().ChoosePath({false, save != 0, title, filter, path});
}

std::string THostSystemDriver::RequestDir(const std::string& title, const std::string& path) {
  return host::TheHost().ChoosePath({true, false, title, "", path});
}

int THostSystemDriver::OpenURL(const std::string& url) {
  return host::TheHost().OpenAddress(url) ? 1 : 0;
}

// The pointer is null before start-up and after a test reset. Each wrapper below then answers a
// neutral value: nothing happens, 0, -1 or an empty string.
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
  // A hook that calls PollSystem during a pump returns at once, so the host pump is never entered
  // twice.
  if (system.pumping || !system.driver) return;
  PumpMark mark;
  system.driver->Poll();
}

void WaitSystem() {
  SystemState& system = System();
  if (system.pumping || !system.driver) return;
  // The check runs only when the wait would really block, after the pump and driver guards.
  CheckWaitAllowed("WaitSystem");
  PumpMark mark;
  system.driver->Wait();
}

bool SystemPumpRunning() { return System().pumping; }

// Posting goes straight to the host; no driver is needed.
void PostCall(std::function<void()> call) { host::TheHost().PostCall(std::move(call)); }

void InitSystemModule() {
  SystemState& system = System();
  if (system.initialised) return;
  system.driver = std::make_unique<THostSystemDriver>();
  host::TheHost().RaiseTimerResolution();
  // Exit handlers run newest first when the program ends, so this restore comes after the handlers
  // added later.
  AddExitHandler([] { host::TheHost().RestoreTimerResolution(); });
  system.initialised = true;
}

void ResetSystemForTests() {
  SystemState& system = System();
  // Clearing initialised lets the next InitSystemModule create a new driver.
  system.initialised = false;
  system.driver.reset();
  system.pumping = false;
  ResetWindowMessagesForTests();
}

}  // namespace engine
