/*
 * Keeps the timer list of a host that runs its schedules on the main thread. Start takes a fresh
 * id from TimerIds, skipping any id a running timer still holds, and appends the timer with a
 * schedule that starts at now. Earliest and NextDue scan the whole list.
 */
#include "host/periodic_timers.h"

#include <algorithm>

namespace engine::host {

int TimerIds::Take(const std::function<bool(int)>& inUse) {
  constexpr int kLast = std::numeric_limits<int>::max();
  // Tries at most one full cycle of the ids 1..2^31-1, so a full table gives 0 instead of looping
  // forever.
  for (long long tried = 0; tried < kLast; ++tried) {
    const int id = next_;
    next_ = next_ == kLast ? 1 : next_ + 1;
    if (!inUse || !inUse(id)) return id;
  }
  return 0;
}

int PeriodicTimers::Start(std::int64_t now, std::int64_t period, Tick tick) {
  if (period < 1) return 0;
  const int id = ids_.Take([this](int candidate) { return InUse(candidate); });
  if (id == 0) return 0;
  timers_.push_back({id, PeriodicSchedule(now, period), std::move(tick)});
  return id;
}

void PeriodicTimers::Stop(int id) {
  auto found =
      std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  if (found != timers_.end()) timers_.erase(found);
}

PeriodicTimers::Timer* PeriodicTimers::Earliest() {
  Timer* best = nullptr;
  for (Timer& timer : timers_) {
    // Strict < keeps the first-started timer when several are due together.
    if (!best || timer.schedule.NextDue() < best->schedule.NextDue()) best = &timer;
  }
  return best;
}

std::int64_t PeriodicTimers::NextDue() const {
  std::int64_t soonest = PeriodicSchedule::kNever;
  for (const Timer& timer : timers_) soonest = std::min(soonest, timer.schedule.NextDue());
  return soonest;
}

bool PeriodicTimers::InUse(int id) const {
  return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

}  // namespace engine::host
