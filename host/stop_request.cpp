// The shared stop request and how a stop is reported to the program.
#include "host/stop_request.h"

#include "base/error.h"
#include "host/stop_signals.h"

namespace engine::host {
namespace {

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

constinit StopRequest request;

}  // namespace

StopRequest& TheStopRequest() { return request; }

void ForgetStopRequest() {
  request.reported.store(false);
  request.pending.store(0);
}

void SetStopWaker(void (*wake)()) { request.waker.store(wake); }

void ThrowIfStopRequested() {
  const int signal = request.pending.load();
  if (signal == 0 || request.reported.exchange(true)) return;
  throw ProgramEnd{128 + signal};
}

bool StopSignalArrived() { return request.pending.load() != 0; }

}  // namespace engine::host
