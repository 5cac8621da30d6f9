// Stop signals on Windows: Ctrl+C and Ctrl+Break count as SIGINT, closing the
// console as SIGTERM. The system runs the console handler on a thread of its
// own, so the handler records the signal and wakes the waiter itself.
#include "host/win32/win32_api.h"

#include <atomic>
#include <csignal>
#include <mutex>

#include "base/error.h"
#include "host/stop_signals.h"

namespace engine::host {
namespace {

struct StopState {
  std::atomic<int> pending{0};
  std::atomic<bool> reported{false};
  std::atomic<void (*)()> waker{nullptr};
  HANDLE arrived = nullptr;  // manual-reset event: set while a signal stands
};

StopState& State() {
  static StopState state;
  return state;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal = 0;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) signal = SIGINT;
  if (event == CTRL_CLOSE_EVENT) signal = SIGTERM;
  if (signal == 0) return FALSE;
  StopState& s = State();
  // The second request: stop now, the way the event normally would.
  if (s.pending.exchange(signal) != 0) return FALSE;
  if (s.arrived) SetEvent(s.arrived);
  if (auto wake = s.waker.load()) wake();
  // After a close event the process ends as soon as this returns; give the
  // main thread the time to run the exit handlers first.
  if (event == CTRL_CLOSE_EVENT) Sleep(5000);
  return TRUE;
}

}  // namespace

void InstallStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    State().arrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  });
}

void SetStopWaker(void (*wake)()) { State().waker.store(wake); }

void ThrowIfStopRequested() {
  StopState& s = State();
  const int signal = s.pending.load();
  if (signal == 0 || s.reported.exchange(true)) return;
  throw ProgramEnd{128 + signal};
}

bool StopSignalArrived() { return State().pending.load() != 0; }

void SleepUnlessStopped(int ms) {
  if (ms <= 0) return;
  StopState& s = State();
  if (s.arrived) WaitForSingleObject(s.arrived, static_cast<DWORD>(ms));
  else Sleep(static_cast<DWORD>(ms));
}

void ResetStopSignalsForTests() {
  StopState& s = State();
  if (s.arrived) ResetEvent(s.arrived);
  s.reported.store(false);
  s.pending.store(0);
}

}  // namespace engine::host
