// Benchmark of the SDL host's periodic timer as the game uses it: a 16 ms
// timer (60 Hz) whose ticks are waited for with WaitAndPump. Prints the
// intervals between delivered ticks (median, 99th percentile, extremes) and
// the process's CPU time per second of waiting.
//
// Run it with a display (a window makes SDL wait on the X connection rather
// than poll): under Xvfb, `xvfb-run -a bench-timer`. Without a display it runs
// windowless and says so.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "tools/bench_figures.h"

namespace {

using bench::CpuSeconds;
using bench::Percentile;

}  // namespace

int main() {
  constexpr int kTicks = 600;
  constexpr int kPeriodMs = 16;
  auto host = engine::host::MakeSdlHost();

  engine::host::WindowRequest request;
  request.width = 320;
  request.height = 240;
  request.flags = 2;
  request.title = "Timer benchmark";
  std::string error;
  engine::host::Window* window = host->OpenWindow(request, &error);
  std::printf("window: %s\n", window ? "yes" : ("none (" + error + ")").c_str());

  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> deliveries;
  deliveries.reserve(kTicks + 1);
  const int id =
      host->StartPeriodicTimer(kPeriodMs, [&](int) { deliveries.push_back(Clock::now()); });
  if (id == 0) {
    std::fprintf(stderr, "bench-timer: the timer did not start\n");
    return 1;
  }
  // Settle on the first tick, then measure the next kTicks.
  while (deliveries.empty()) host->WaitAndPump();
  const double cpuStart = CpuSeconds();
  const auto wallStart = Clock::now();
  while (deliveries.size() < kTicks + 1) host->WaitAndPump();
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  const double cpu = CpuSeconds() - cpuStart;
  host->StopPeriodicTimer(id);
  if (window) host->CloseWindow(window);

  std::vector<double> intervals;
  for (size_t i = 1; i < deliveries.size(); ++i) {
    intervals.push_back(
        std::chrono::duration<double, std::milli>(deliveries[i] - deliveries[i - 1]).count());
  }
  std::printf("ticks: %d of a %d ms timer in %.3f s (%.2f Hz)\n", kTicks, kPeriodMs, wall,
              kTicks / wall);
  std::printf("interval ms: median %.2f  p99 %.2f  min %.2f  max %.2f\n",
              Percentile(intervals, 0.5), Percentile(intervals, 0.99),
              *std::min_element(intervals.begin(), intervals.end()),
              *std::max_element(intervals.begin(), intervals.end()));
  std::printf("cpu while waiting: %.3f s per s (%.2f%% of a core)\n", cpu / wall,
              100.0 * cpu / wall);
  bench::PrintSleepBaseline(kTicks, kPeriodMs);
  return 0;
}
