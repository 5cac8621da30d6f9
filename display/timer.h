// The frame timer: a periodic tick carried from the host's timer thread to
// the main thread as a posted call, counted there while the main thread pumps.
#pragma once

#include <memory>

#include "base/object.h"
#include "display/events.h"

namespace engine {

class TTimer : public TObject {
public:
  int _ticks = 0;
  int _wticks = 0;
  std::shared_ptr<TTimer> _cycle;  // not used
  std::shared_ptr<TEvent> _event;
  int _handle = 0;

  virtual int Ticks();
  virtual int Stop();
  virtual int Fire();
  virtual int Wait();
  static std::shared_ptr<TTimer> Create(float hertz, std::shared_ptr<TEvent> event);
};

std::shared_ptr<TTimer> StartTimer(float hertz, std::shared_ptr<TEvent> event);
int AwaitTimer(const std::shared_ptr<TTimer>& timer);
int TimerTickCount(const std::shared_ptr<TTimer>& timer);
int HaltTimer(const std::shared_ptr<TTimer>& timer);

// Platform layer: at most 16 running timers, each holding its owner alive.
int StartMultimediaTimer(float hertz, const std::shared_ptr<TTimer>& owner);
void StopMultimediaTimer(int id, const std::shared_ptr<TTimer>& owner);

}  // namespace engine
