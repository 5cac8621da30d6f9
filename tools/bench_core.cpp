// Costs of the display core on the virtual host: generator draws, a key event
// through the emit-event chain into the polled-input tables, an idle pump and
// a keyboard query, and one frame-timer tick carried through the pump.
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "base/random.h"
#include "display/events.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/timer.h"
#include "host/virtual/virtual_host.h"

namespace {

using namespace engine;

void StartCore() {
  host::InstallHost(host::MakeVirtualHost(0, {}));
  ResetModulesForTests();
  InitEventModule();
  InitSystemModule();
  InitPolledInputModule();
  EnablePolledInput(nullptr);
}

void BM_RandomUnit(benchmark::State& state) {
  SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(RandomUnit());
}
BENCHMARK(BM_RandomUnit);

void BM_RandomInt(benchmark::State& state) {
  SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(RandomInt(-100, 100));
}
BENCHMARK(BM_RandomInt);

// One key press and release, as the window procedure emits them.
void BM_KeyPressThroughTheChain(benchmark::State& state) {
  StartCore();
  for (auto _ : state) {
    TEvent::Create(EventKeyDown, nullptr, 39, 0, 0, 0, nullptr)->Emit();
    TEvent::Create(EventKeyUp, nullptr, 39, 0, 0, 0, nullptr)->Emit();
  }
  benchmark::DoNotOptimize(KeyHitCount(39));
  ResetModulesForTests();
}
BENCHMARK(BM_KeyPressThroughTheChain);

// What each of the game's per-frame queries costs when nothing is pending.
void BM_IsKeyDownIdle(benchmark::State& state) {
  StartCore();
  for (auto _ : state) benchmark::DoNotOptimize(IsKeyDown(39));
  ResetModulesForTests();
}
BENCHMARK(BM_IsKeyDownIdle);

// One tick of a 1000 Hz timer: posted, pumped, fired, waited for.
void BM_TimerTickAndWait(benchmark::State& state) {
  StartCore();
  auto timer = StartTimer(1000, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(AwaitTimer(timer));
  HaltTimer(timer);
  ResetModulesForTests();
}
BENCHMARK(BM_TimerTickAndWait);

}  // namespace

BENCHMARK_MAIN();
