// The host in a web page, over Emscripten's own browser APIs (no SDL).
//
// The window is the page's canvas (#canvas) with a WebGL 1 context: OpenGL ES
// 2.0 only, so the drawing layer picks its ES 2.0 driver. One window at a
// time; the page keeps its own title. Keys, focus and the page's visibility
// arrive through the browser's events; the browser only delivers them, and
// only shows a frame, while the program is not running, so every wait here
// yields to the browser (the program is built with Asyncify, which lets a
// wait in the middle of the call stack return to the browser and resume
// later).
//
// Time. MilliClock counts from the wall clock at start-up (so that two page
// loads seed differently) and moves with the browser's monotonic clock (so it
// never runs backwards), wrapping as int32. Periodic timers keep a fixed
// schedule (start + period * k), and their ticks are posted when due, at a
// pump or during a wait.
//
// For tests, the page's address may ask for two things that make a page
// comparable with a replay of the same seed (climber-replay):
//   ?clock=N     the clock starts at N and moves only while the program waits
//                (delays, waits for messages; by the time waited), much as
//                on the virtual host: what a program reads between two waits
//                (its random seed, the time of a frame) does not depend on
//                how fast it ran;
//   ?presents=N  the program holds still at its N-th present, which stays on
//                the canvas (the page stays alive: a test takes its picture).
// And for benchmarks, ?timing=1 keeps the time of every present (ms since
// the page's navigation began) in window.climberPresentTimes.
//
// Focus. The program is active while the page is visible and has the
// keyboard focus. Losing either is a Deactivate (the display layer's
// AppSuspend), getting both back an Activate. Keys held across it stay not
// held until pressed again (FocusKeyFilter).
//
// Keys arrive with the browser's virtual-key codes (the same numbers as on
// the desktop: 37-40 arrows, 27 Escape, 65-90 letters) and the PC scan code
// of the physical key. The page's own action for a key (scrolling, finding
// text as you type) is prevented, except with Control or Meta held and for
// F1-F12, so that the browser's shortcuts keep working.
#pragma once

#include <memory>

#include "host/host.h"

namespace engine::host {

std::unique_ptr<Host> MakeWebHost();

}  // namespace engine::host
