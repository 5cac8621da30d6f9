// A small in-memory host for the display core's unit tests: a message queue
// the test fills with host messages and posted calls, a clock that moves only
// through DelayMillis and waits, periodic timers that post their ticks as time
// passes, and counters of what the display layer asked for.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "base/error.h"
#include "host/host.h"

namespace engine::testing {

class FakeHost : public host::Host {
public:
  // --- what the test controls and reads -----------------------------------
  int clock = 1000;
  bool refuseTimers = false;
  int pumps = 0;  // pumps, blocking or not
  int waits = 0;  // WaitAndPump calls
  int raisedResolution = 0, restoredResolution = 0;
  int delayed = 0;  // DelayMillis calls that reached the host
  std::function<void(int x, int y)> onMoveMouse;

  // Queues a message for the next pump (as if the window system sent it).
  void Send(const host::Message& message) {
    queue_.push_back([this, message] {
      if (handler_) handler_(message);
    });
  }
  // Runs `what` on the main thread in the first pump after `ms` more
  // milliseconds have passed (a blocking wait moves the clock there).
  void Later(int ms, std::function<void()> what) {
    scheduled_.emplace(clock + ms, std::move(what));
  }
  void SendLater(int ms, const host::Message& message) {
    Later(ms, [this, message] {
      if (handler_) handler_(message);
    });
  }
  int PendingItems() const { return static_cast<int>(queue_.size()); }
  int ActiveTimers() const { return static_cast<int>(timers_.size()); }

  // --- host::Host -----------------------------------------------------------
  bool OffersGLApi(host::GLApi) override { return true; }
  host::Window* OpenWindow(const host::WindowRequest&, std::string* error) override {
    if (error) *error = "no windows in the fake host";
    return nullptr;
  }
  void CloseWindow(host::Window*) override {}
  void ClientSize(host::Window*, int* width, int* height) override { *width = *height = 0; }
  void MakeCurrent(host::Window*) override {}
  void SetSwapInterval(int) override {}
  void SwapBuffers(host::Window*) override {}
  std::vector<host::DisplayMode> DisplayModes() override { return {}; }
  void MoveMouse(int x, int y) override {
    if (onMoveMouse) onMoveMouse(x, y);
  }

  void SetMessageHandler(host::MessageHandler handler) override { handler_ = std::move(handler); }
  void Pump() override {
    ++pumps;
    while (!queue_.empty()) {
      auto item = std::move(queue_.front());
      queue_.pop_front();
      item();
    }
  }
  // Moves the clock to the next scheduled item or timer tick when nothing is
  // queued; when nothing could ever arrive, ends the run with code 99.
  void WaitAndPump() override {
    ++waits;
    if (queue_.empty()) {
      if (timers_.empty() && scheduled_.empty()) throw ProgramEnd{99};
      int next = scheduled_.empty() ? timers_.begin()->second.due : scheduled_.begin()->first;
      for (const auto& [id, timer] : timers_) next = std::min(next, timer.due);
      Advance(next - clock);
    }
    Pump();
  }
  void PostCall(std::function<void()> call) override { queue_.push_back(std::move(call)); }

  int MilliClock() override { return clock; }
  void DelayMillis(int ms) override {
    ++delayed;
    Advance(ms);
  }
  void RaiseTimerResolution() override { ++raisedResolution; }
  void RestoreTimerResolution() override { ++restoredResolution; }
  int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) override {
    if (refuseTimers) return 0;
    const int id = nextTimerId_++;
    timers_[id] = Timer{periodMs, clock + periodMs, std::move(tick)};
    return id;
  }
  void StopPeriodicTimer(int id) override { timers_.erase(id); }

private:
  struct Timer {
    int period;
    int due;
    std::function<void(int)> tick;
  };

  // Passes time; every scheduled item and tick that falls due is queued, in
  // time order, items before ticks at equal times.
  void Advance(int ms) {
    const int end = clock + ms;
    for (;;) {
      Timer* first = nullptr;
      int firstId = 0;
      for (auto& [id, timer] : timers_) {
        if (timer.due <= end && (!first || timer.due < first->due)) {
          first = &timer;
          firstId = id;
        }
      }
      if (!scheduled_.empty() && scheduled_.begin()->first <= end &&
          (!first || scheduled_.begin()->first <= first->due)) {
        clock = scheduled_.begin()->first;
        queue_.push_back(std::move(scheduled_.begin()->second));
        scheduled_.erase(scheduled_.begin());
        continue;
      }
      if (!first) break;
      clock = first->due;
      first->due += first->period;
      auto tick = first->tick;
      queue_.push_back([tick, firstId] { tick(firstId); });
    }
    clock = end;
  }

  host::MessageHandler handler_;
  std::deque<std::function<void()>> queue_;
  std::map<int, Timer> timers_;
  std::multimap<int, std::function<void()>> scheduled_;
  int nextTimerId_ = 1;
};

// Installs a fresh fake host and returns it (owned by the host seam).
inline FakeHost& InstallFakeHost() {
  auto fake = std::make_unique<FakeHost>();
  FakeHost& ref = *fake;
  host::InstallHost(std::move(fake));
  return ref;
}

}  // namespace engine::testing
