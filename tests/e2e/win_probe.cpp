// win_probe <mode>: the engine on the Windows host, for checks under Wine
// (e2e/windows_test.sh). Every mode runs through RunProgram, as the game does.
//   events  opens an 800x600 window and prints one line per key, close and
//           focus event that reaches the emit-event chain ("KeyDown 160",
//           "KeyRepeat 39", "AppTerminate 0", ...); Escape ends it (exit 0)
//   timer   counts the ticks of a 60 Hz timer and prints the period and the
//           median interval between them and how many arrived while the main
//           thread pumped
//   error   raises a runtime error that nothing catches
//   crash   writes through a null pointer
//   paths   prints the program's process values
//   fullscreen  opens full screens and prints what came of them
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/clock.h"
#include "display/events.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/timer.h"
#include "host/process.h"

namespace {

using engine::ObjectRef;
using engine::TEvent;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

ObjectRef PrintEvent(int, const ObjectRef& data, const ObjectRef&) {
  auto event = std::dynamic_pointer_cast<TEvent>(data);
  if (!event) return data;
  switch (event->id) {
    case engine::EventAppSuspend:
    case engine::EventAppResume:
    case engine::EventAppTerminate:
    case engine::EventKeyDown:
    case engine::EventKeyUp:
    case engine::EventKeyRepeat:
      Say(TEvent::DescriptionForId(event->id) + " " + std::to_string(event->data));
      break;
    default: break;
  }
  return data;
}

void Events() {
  if (!engine::OpenGraphics(800, 600, 0, 60, 0)) {
    Say("OpenGraphics failed");
    engine::EndProgram();
  }
  // After the polled-input hook (priority 0), so it sees what the game sees.
  engine::AddHookFunction(engine::EmitEventHook(), PrintEvent, nullptr, -1);
  Say("Ready");
  for (;;) {
    engine::WaitSystem();
    if (engine::KeyHitCount(27)) engine::EndProgram();
  }
}

struct TickLog {
  std::vector<int> times;
  std::vector<bool> inPump;
};
TickLog ticks;

ObjectRef RecordTick(int, const ObjectRef& data, const ObjectRef&) {
  auto event = std::dynamic_pointer_cast<TEvent>(data);
  if (event && event->id == engine::EventTimerTick) {
    ticks.times.push_back(engine::MilliClock());
    ticks.inPump.push_back(engine::SystemPumpRunning());
  }
  return data;
}

void Timer() {
  engine::AddHookFunction(engine::EmitEventHook(), RecordTick, nullptr, 0);
  auto timer = engine::StartTimer(60, nullptr);
  if (!timer) {
    Say("StartTimer failed");
    engine::EndProgram();
  }
  // The first ticks may come in a burst while the process settles; measure
  // 120 after 10. One wait may deliver two ticks on a busy machine: the
  // first 130 are the ones measured.
  while (ticks.times.size() < 130) engine::AwaitTimer(timer);
  ticks.times.resize(130);
  ticks.inPump.resize(130);
  const auto inPump = std::count(ticks.inPump.begin(), ticks.inPump.end(), true);
  std::vector<int> intervals;
  for (size_t i = 11; i < ticks.times.size(); ++i) {
    intervals.push_back(ticks.times[i] - ticks.times[i - 1]);
  }
  // The period over all of them, rounded to whole milliseconds: a late
  // delivery shifts only the two intervals around it, not the sum.
  const int span = ticks.times.back() - ticks.times[10];
  const int count = static_cast<int>(intervals.size());
  const int period = (span + count / 2) / count;
  std::sort(intervals.begin(), intervals.end());
  Say("ticks " + std::to_string(ticks.times.size()) + " in-pump " + std::to_string(inPump) +
      " period " + std::to_string(period) + " median " +
      std::to_string(intervals[intervals.size() / 2]) + " min " +
      std::to_string(intervals.front()) + " max " + std::to_string(intervals.back()));
}

// A full screen of the desktop's size, then the same at 640x480: each either
// opens (and reports its size) or fails cleanly with the reason.
void FullScreen() {
  for (auto [width, height] : {std::pair{1280, 1024}, std::pair{640, 480}}) {
    auto graphics = engine::OpenGraphics(width, height, 32, 60, 0);
    Say("FullScreen " + std::to_string(width) + "x" + std::to_string(height) + " " +
        (graphics ? "open " + std::to_string(engine::CurrentGraphicsWidth()) + "x" +
                        std::to_string(engine::CurrentGraphicsHeight())
                  : "failed: " + engine::LastGraphicsError()));
    if (graphics) engine::FlipGraphics(0);
    engine::CloseOpenedGraphics();
  }
}

void Crash() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

void Paths() {
  Say("AppFile " + engine::AppFile());
  Say("AppDir " + engine::AppDir());
  Say("LaunchDir " + engine::LaunchDir());
  Say("Cwd " + engine::host::WorkingDirectory());
  Say("Title " + engine::AppTitle());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  return engine::RunProgram(argc, argv, [&] {
    if (mode == "events")
      Events();
    else if (mode == "timer")
      Timer();
    else if (mode == "error")
      throw engine::RuntimeError("Probe error: nothing caught this");
    else if (mode == "crash")
      Crash();
    else if (mode == "fullscreen")
      FullScreen();
    else if (mode == "paths")
      Paths();
    else
      throw engine::RuntimeError("usage: win_probe events|timer|error|crash|paths");
  });
}
