// The frame timer: a periodic tick carried from the host's timer thread to
// the main thread as a posted call, counted there while the main thread pumps.
#pragma once

#include <memory>

#include "base/object.h"
#include "display/events.h"

namespace engine {

class TTimer : public TObject, public std::enable_shared_from_this<TTimer> {
public:
  int _ticks = 0;
  int _wticks = 0;
  // Always null: nothing chains timers. The field stays so that a timer
  // has the fields its users know.
  std::shared_ptr<TTimer> _cycle;
  std::shared_ptr<TEvent> _event;
  int _handle = 0;

  virtual int Ticks();
  virtual int Stop();
  virtual int Fire();
  // Blocks in WaitSystem for at least one new message, until ticks have been
  // fired since the last Wait; returns their number. Returns 0 at once when
  // the timer is stopped (also when it is stopped during the wait) or when
  // called from inside a pump, where no tick could arrive.
  virtual int Wait();
  // Null when the period 1000 / hertz truncates below 1 ms (hertz above 1000,
  // zero, negative or NaN), when 16 timers run, or when the host refuses.
  static std::shared_ptr<TTimer> Create(float hertz, std::shared_ptr<TEvent> event);
};

// The front end. A null timer is answered with 0.
std::shared_ptr<TTimer> StartTimer(float hertz, std::shared_ptr<TEvent> event);
int AwaitTimer(const std::shared_ptr<TTimer>& timer);
int TimerTickCount(const std::shared_ptr<TTimer>& timer);
int HaltTimer(const std::shared_ptr<TTimer>& timer);

// The running-timer table: at most 16 running timers, each holding its owner
// alive. Their ticks come from the host's periodic timer on every platform
// (SDL's timer thread, Windows' multimedia timer, the virtual clock); the
// names keep the word "multimedia" of the Windows timer they were first
// written against.
constexpr int kMaxRunningTimers = 16;
int StartMultimediaTimer(float hertz, const std::shared_ptr<TTimer>& owner);
void StopMultimediaTimer(int id, const std::shared_ptr<TTimer>& owner);
// Main thread, inside the pump: fires `owner` when `id` still runs for it; a
// tick posted before its timer stopped is ignored.
void DeliverTimerTick(TTimer* owner, int id);
// The number of running timers.
int RunningTimerCount();

// Forgets the running timers without touching the host (tests).
void ResetTimersForTests();

}  // namespace engine
