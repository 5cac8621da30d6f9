// The stop request both platforms' stop signals share: the signal that
// arrived, whether it was reported, and the function that wakes a blocked
// wait. The platform's handler records into it (host/posix/stop_signals_posix.cpp,
// host/win32/stop_signals_win32.cpp); reporting it is the same everywhere
// (ThrowIfStopRequested, StopSignalArrived, SetStopWaker in stop_request.cpp).
#pragma once

#include <atomic>

namespace engine::host {

struct StopRequest {
  std::atomic<int> pending{0};  // the signal that arrived, 0 for none
  std::atomic<bool> reported{false};
  std::atomic<void (*)()> waker{nullptr};
};

// Constant-initialised, so a signal handler may use it at any time.
StopRequest& TheStopRequest();

// Forgets a recorded signal; the platform's ResetStopSignalsForTests calls it.
void ForgetStopRequest();

}  // namespace engine::host
