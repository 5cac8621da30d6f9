// Periodic timers kept to a fixed schedule, as every host runs them.
//
// A timer started at `start` with period p is due at start + p, start + 2p,
// ... however late each tick is delivered, so that it keeps its rate (62.5 Hz
// for 16 ms) instead of drifting by every delay. Times are in the unit the
// host counts in: nanoseconds of the monotonic clock (SDL), microseconds of
// the page's clock (web), virtual milliseconds (virtual host).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace engine::host {

// One timer's schedule: when its next tick is due, and how many are due by
// a given time that have not been taken yet.
class PeriodicSchedule {
public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  PeriodicSchedule(std::int64_t start, std::int64_t period) : start_(start), period_(period) {}

  std::int64_t NextDue() const { return start_ + period_ * (taken_ + 1); }
  // The ticks due at `now` (at or before it) not taken yet; 0 before the next.
  std::int64_t DueBy(std::int64_t now) const {
    if (now < NextDue()) return 0;
    return (now - start_) / period_ - taken_;
  }
  // Counts `count` ticks as delivered.
  void Take(std::int64_t count = 1) { taken_ += count; }
  std::int64_t Taken() const { return taken_; }

private:
  std::int64_t start_;
  std::int64_t period_;
  std::int64_t taken_ = 0;
};

// Timer ids: 1 up to 2^31 - 1, then from 1 again, passing over ids in use.
class TimerIds {
public:
  explicit TimerIds(int first = 1) : next_(first) {}
  // The next id that `inUse` does not claim (0 when every id is in use).
  int Take(const std::function<bool(int)>& inUse);

private:
  int next_;
};

// The timers of a host that runs their schedules on the main thread (the web
// and virtual hosts), in the order they were started.
class PeriodicTimers {
public:
  using Tick = std::function<void(int id)>;
  struct Timer {
    int id = 0;
    PeriodicSchedule schedule;
    Tick tick;
  };

  explicit PeriodicTimers(int firstId = 1) : ids_(firstId) {}

  // Starts a timer whose first tick is due at now + period. Returns its id,
  // 0 for a period below 1.
  int Start(std::int64_t now, std::int64_t period, Tick tick);
  void Stop(int id);

  // The timer due soonest (of timers due together, the first started), or
  // null when none runs. Valid until a timer starts or stops.
  Timer* Earliest();
  // When the earliest timer is due; PeriodicSchedule::kNever when none runs.
  std::int64_t NextDue() const;
  std::vector<Timer>& All() { return timers_; }

private:
  bool InUse(int id) const;

  std::vector<Timer> timers_;
  TimerIds ids_;
};

}  // namespace engine::host
