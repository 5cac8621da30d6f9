// Stop signals: handlers, the wake-up pipes and the watcher thread.
#include "host/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/error.h"

namespace engine::host {
namespace {

struct StopState {
  std::atomic<int> pending{0};     // the signal that arrived, 0 for none
  std::atomic<bool> reported{false};
  std::atomic<void (*)()> waker{nullptr};
  // Written by the handler: the watcher reads `watch`; sleepers poll `level`,
  // which is never drained while the signal stands, so it stays readable.
  int watchRead = -1, watchWrite = -1;
  int levelRead = -1, levelWrite = -1;
};

StopState& State() {
  static StopState state;
  return state;
}

static_assert(std::atomic<int>::is_always_lock_free, "signal handler needs lock-free atomics");

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  StopState& s = State();
  if (s.pending.load() != 0) {
    // The second request: stop now, the way the signal normally would.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
    return;
  }
  s.pending.store(signal);
  const char byte = 1;
  [[maybe_unused]] ssize_t a = ::write(s.watchWrite, &byte, 1);
  [[maybe_unused]] ssize_t b = ::write(s.levelWrite, &byte, 1);
  errno = savedErrno;
}

void MakePipe(int* readEnd, int* writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);  // the handler must never block
  *readEnd = fds[0];
  *writeEnd = fds[1];
}

void WatchForSignals() {
  StopState& s = State();
  for (;;) {
    char byte;
    ssize_t n = ::read(s.watchRead, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (auto wake = s.waker.load()) wake();
  }
}

std::int64_t NowNanos() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

void InstallStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    StopState& s = State();
    MakePipe(&s.watchRead, &s.watchWrite);
    MakePipe(&s.levelRead, &s.levelWrite);
    if (s.watchRead < 0 || s.levelRead < 0) return;  // keep the default actions
    ::fcntl(s.levelRead, F_SETFL, O_NONBLOCK);
    // The watcher starts with the signals blocked, so they are always
    // handled on some other thread and its read() is never interrupted.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    std::thread(WatchForSignals).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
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
  const std::int64_t deadline = NowNanos() + std::int64_t(ms) * 1000000;
  for (;;) {
    if (s.pending.load() != 0) return;
    const std::int64_t left = deadline - NowNanos();
    if (left <= 0) return;
    timespec ts{};
    ts.tv_sec = time_t(left / 1000000000);
    ts.tv_nsec = long(left % 1000000000);
    if (s.levelRead >= 0) {
      pollfd fd{s.levelRead, POLLIN, 0};
      ::ppoll(&fd, 1, &ts, nullptr);
    } else {
      ::nanosleep(&ts, nullptr);
    }
  }
}

void ResetStopSignalsForTests() {
  StopState& s = State();
  if (s.levelRead >= 0) {
    char buffer[64];
    while (::read(s.levelRead, buffer, sizeof buffer) > 0) {
    }
  }
  s.reported.store(false);
  s.pending.store(0);
}

}  // namespace engine::host
