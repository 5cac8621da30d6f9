// What the measuring programs report with: a percentile of a series of
// figures, the CPU time the whole process has used, and what the machine
// itself gives a thread that only sleeps to a fixed schedule (the floor under
// any timer's figures on a busy or virtualised machine).
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <thread>
#include <vector>

namespace bench {

// The value at fraction p (0 to 1) of the sorted series, by nearest rank; 0
// for an empty series.
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index =
      static_cast<std::size_t>(std::llround(p * static_cast<double>(values.size() - 1)));
  return values[std::min(values.size() - 1, index)];
}

// CPU seconds (user and system, all threads) the process has used so far.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sleeps `ticks` times to the schedule start + period * k and prints the
// intervals between wake-ups (median, 99th percentile) and the CPU used.
inline void PrintSleepBaseline(int ticks, int periodMs) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> intervals;
  const double cpuStart = CpuSeconds();
  const auto start = Clock::now();
  auto last = start;
  for (int k = 1; k <= ticks; ++k) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(periodMs) * k);
    const auto now = Clock::now();
    intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double wall = std::chrono::duration<double>(last - start).count();
  std::printf(
      "machine baseline, a bare thread sleeping to the same %d ms schedule: interval median "
      "%.2f  p99 %.2f ms, cpu %.2f%% of a core\n",
      periodMs, Percentile(intervals, 0.5), Percentile(intervals, 0.99),
      100.0 * (CpuSeconds() - cpuStart) / wall);
}

}  // namespace bench
