// Stop signals on POSIX systems: handlers, the wake-up pipes and the watcher
// thread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/stop_request.h"
#include "host/stop_signals.h"

namespace engine::host {
namespace {

// Written by the handler: the watcher reads `watch`; sleepers poll `level`,
// which is never drained while the signal stands, so it stays readable.
struct StopPipes {
  int watchRead = -1, watchWrite = -1;
  int levelRead = -1, levelWrite = -1;
};

StopPipes& State() {
  static StopPipes state;
  return state;
}

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  StopRequest& request = TheStopRequest();
  const StopPipes& s = State();
  if (request.pending.load() != 0) {
    // The second request: stop now, the way the signal normally would.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
    return;
  }
  request.pending.store(signal);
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
  const StopPipes& s = State();
  for (;;) {
    char byte;
    ssize_t n = ::read(s.watchRead, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (auto wake = TheStopRequest().waker.load()) wake();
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
    StopPipes& s = State();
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

void SleepUnlessStopped(int ms) {
  if (ms <= 0) return;
  const StopPipes& s = State();
  const std::int64_t deadline = NowNanos() + std::int64_t(ms) * 1000000;
  for (;;) {
    if (StopSignalArrived()) return;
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
  const StopPipes& s = State();
  if (s.levelRead >= 0) {
    char buffer[64];
    while (::read(s.levelRead, buffer, sizeof buffer) > 0) {}
  }
  ForgetStopRequest();
}

}  // namespace engine::host
