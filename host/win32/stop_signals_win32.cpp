// Stop signals on Windows: Ctrl+C and Ctrl+Break count as SIGINT, closing the
// console as SIGTERM. The system runs the console handler on a thread of its
// own, so the handler records the signal and wakes the waiter itself.
#include <csignal>
#include <mutex>

#include "host/stop_request.h"
#include "host/stop_signals.h"
#include "host/win32/win32_api.h"

namespace engine::host {
namespace {

HANDLE arrived = nullptr;  // manual-reset event: set while a signal stands

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal = 0;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) signal = SIGINT;
  if (event == CTRL_CLOSE_EVENT) signal = SIGTERM;
  if (signal == 0) return FALSE;
  StopRequest& request = TheStopRequest();
  // The second request: stop now, the way the event normally would.
  if (request.pending.exchange(signal) != 0) return FALSE;
  if (arrived) SetEvent(arrived);
  if (auto wake = request.waker.load()) wake();
  // After a close event the process ends as soon as this returns; give the
  // main thread the time to run the exit handlers first.
  if (event == CTRL_CLOSE_EVENT) Sleep(5000);
  return TRUE;
}

}  // namespace

void InstallStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    arrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  });
}

void SleepUnlessStopped(int ms) {
  if (ms <= 0) return;
  if (arrived)
    WaitForSingleObject(arrived, static_cast<DWORD>(ms));
  else
    Sleep(static_cast<DWORD>(ms));
}

void ResetStopSignalsForTests() {
  if (arrived) ResetEvent(arrived);
  ForgetStopRequest();
}

}  // namespace engine::host
