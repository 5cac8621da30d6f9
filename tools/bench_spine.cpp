// bench-spine: the spine (open the 800x600 window, clear to white, wait for
// the 60 Hz frame timer, present) for 600 frames in a real window, reporting
// the interval between presents (median and 99th percentile) and the CPU time
// the process used per second of wall time. Needs a display; under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/tools/bench-spine
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "display/timer.h"
#include "draw/flat2d.h"
#include "tools/bench_figures.h"

namespace {

constexpr int kFrames = 600;

using bench::CpuSeconds;
using bench::Percentile;

void Bench() {
  using namespace engine;
  using Clock = std::chrono::steady_clock;
  if (!OpenGraphics(800, 600, 0, 60, 0)) {
    throw RuntimeError("bench-spine: cannot open an 800x600 OpenGL window: " + LastGraphicsError());
  }
  const auto frameTimer = StartTimer(60, nullptr);
  std::vector<double> intervals;
  intervals.reserve(kFrames);

  // A few frames to settle before measuring.
  Clock::time_point last{};
  double cpuStart = 0;
  Clock::time_point wallStart{};
  for (int frame = -10; frame <= kFrames; ++frame) {  // kFrames intervals after frame 0
    if (KeyHitCount(27) != 0 || AppTerminateRequested() != 0) break;
    SetClsColor(255, 255, 255);
    Cls();
    AwaitTimer(frameTimer);
    FlipGraphics(0);
    const Clock::time_point now = Clock::now();
    if (frame == 0) {
      cpuStart = CpuSeconds();
      wallStart = now;
    } else if (frame > 0) {
      intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    }
    last = now;
  }
  const double wall = std::chrono::duration<double>(last - wallStart).count();
  const double cpu = CpuSeconds() - cpuStart;
  if (intervals.empty() || wall <= 0) throw RuntimeError("bench-spine: no frames measured");

  std::printf("spine frames measured:   %zu\n", intervals.size());
  std::printf("frame interval median:   %.2f ms   (target 16 ms)\n", Percentile(intervals, 0.5));
  std::printf("frame interval p99:      %.2f ms   (target <= 18 ms)\n",
              Percentile(intervals, 0.99));
  std::printf("frame interval max:      %.2f ms\n", Percentile(intervals, 1.0));
  std::printf("frames per second:       %.2f\n", static_cast<double>(intervals.size()) / wall);
  std::printf("CPU time per second:     %.1f %%   (target <= 3 %%)\n", 100.0 * cpu / wall);
  bench::PrintSleepBaseline(kFrames, 16);
  EndProgram();
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Bench); }
