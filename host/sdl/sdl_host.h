// The real host over SDL2: windows under X11 or Wayland (or SDL's offscreen
// driver), SDL's event queue as the message queue, SDL's timer thread for
// periodic timers, the monotonic clock.
//
// SDL starts lazily: events and timers when the host is made, video when the
// first window opens. Without a usable display OpenWindow returns null with
// SDL's reason. One SDL host per process at a time (they would share SDL's
// queue).
//
// WaitAndPump sleeps on the window system's connection while a window is
// shown; with no window (or under the offscreen driver) SDL can only poll,
// once a millisecond. Periodic timers run on SDL's timer thread and keep a
// fixed schedule: a timer started at t with period p ticks at t + p * k.
// Ctrl+C and SIGTERM: see host/stop_signals.h.
#pragma once

#include <memory>

#include "host/host.h"

namespace engine::host {

std::unique_ptr<Host> MakeSdlHost();

// Milliseconds since the system started, from the monotonic clock, wrapping
// as int32 (the SDL host's MilliClock).
int MonotonicMilliClock();

}  // namespace engine::host
