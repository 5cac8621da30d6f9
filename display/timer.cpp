// The frame timer and the table of running timers.
//
// The host's periodic timer posts each tick to the main thread, where the pump
// runs DeliverTimerTick; everything here runs on the main thread.
#include "display/timer.h"

#include <vector>

#include "base/math.h"
#include "display/system.h"
#include "host/host.h"

namespace engine {
namespace {

struct RunningTimer {
  int id = 0;
  std::shared_ptr<TTimer> owner;  // keeps a running timer alive
};

struct TimerState {
  std::vector<RunningTimer> running;
};

TimerState& Timers() {
  static TimerState state;
  return state;
}

// Stops host timer `id` and drops the table's reference to its owner, which
// may be the last one: callers must not touch the owner afterwards unless
// they hold it themselves.
void StopRunning(int id) {
  auto& running = Timers().running;
  for (auto& entry : running) {
    if (entry.id != id) continue;
    std::shared_ptr<TTimer> dropped = std::move(entry.owner);
    entry = std::move(running.back());
    running.pop_back();
    host::TheHost().StopPeriodicTimer(id);
    return;  // `dropped` goes last
  }
}

}  // namespace

int TTimer::Ticks() { return _ticks; }

int TTimer::Stop() {
  if (_handle == 0) return 0;
  const int id = _handle;
  _handle = 0;
  _event = nullptr;
  StopRunning(id);  // may release this timer; nothing follows
  return 0;
}

int TTimer::Fire() {
  if (_handle == 0) return 0;
  _ticks = WrapAdd(_ticks, 1);
  if (_event) {
    std::shared_ptr<TEvent> event = _event;  // a hook may stop the timer meanwhile
    event->Emit();
  } else {
    TEvent::Create(EventTimerTick, weak_from_this().lock(), _ticks, 0, 0, 0, nullptr)->Emit();
  }
  return 0;
}

int TTimer::Wait() {
  if (_handle == 0) return 0;
  int n = 0;
  do {
    if (SystemPumpRunning() || !SystemDriver()) return 0;
    WaitSystem();
    n = WrapSub(_ticks, _wticks);
    if (_handle == 0 && n == 0) return 0;  // stopped by a hook while waiting
  } while (n == 0);
  _wticks = WrapAdd(_wticks, n);
  return n;
}

std::shared_ptr<TTimer> TTimer::Create(float hertz, std::shared_ptr<TEvent> event) {
  auto timer = std::make_shared<TTimer>();
  const int id = StartMultimediaTimer(hertz, timer);
  if (id == 0) return nullptr;
  timer->_event = std::move(event);
  timer->_handle = id;
  return timer;
}

std::shared_ptr<TTimer> StartTimer(float hertz, std::shared_ptr<TEvent> event) {
  return TTimer::Create(hertz, std::move(event));
}

int AwaitTimer(const std::shared_ptr<TTimer>& timer) { return timer ? timer->Wait() : 0; }

int TimerTickCount(const std::shared_ptr<TTimer>& timer) { return timer ? timer->Ticks() : 0; }

int HaltTimer(const std::shared_ptr<TTimer>& timer) { return timer ? timer->Stop() : 0; }

int StartMultimediaTimer(float hertz, const std::shared_ptr<TTimer>& owner) {
  auto& running = Timers().running;
  if (!owner || static_cast<int>(running.size()) >= kMaxRunningTimers) return 0;
  // 1000 / hertz at double precision, truncated: 60 Hz gives 16 ms. No
  // rate (zero, negative, NaN) and periods below 1 ms are refused.
  if (!(hertz > 0)) return 0;
  const int period = FloatToInt(1000.0 / static_cast<double>(hertz));
  if (period < 1) return 0;
  TTimer* raw = owner.get();  // compared only; the table holds the reference
  const int id = host::TheHost().StartPeriodicTimer(
      period, [raw](int tickId) { DeliverTimerTick(raw, tickId); });
  if (id == 0) return 0;
  running.push_back(RunningTimer{id, owner});
  return id;
}

void StopMultimediaTimer(int id, const std::shared_ptr<TTimer>& owner) { StopRunning(id); }

void DeliverTimerTick(TTimer* owner, int id) {
  for (const auto& entry : Timers().running) {
    if (entry.id == id && entry.owner.get() == owner) {
      std::shared_ptr<TTimer> timer = entry.owner;  // Fire may stop it
      timer->Fire();
      return;
    }
  }
}

int RunningTimerCount() { return static_cast<int>(Timers().running.size()); }

void ResetTimersForTests() { Timers().running.clear(); }

}  // namespace engine
