// Costs of the Lua bridge: a Lua loop's own step, a call of a Lua function,
// a call from Lua into the engine (no argument, and a number in and out),
// and a method call on an engine object, and a pcall (a coroutine of its
// own, so that a wait inside it is passed on), each per call. Each benchmark runs
// a loop of 100,000 calls inside Lua; items per second is calls per second.
#include <benchmark/benchmark.h>
#include <lua.h>

#include <string>

#include "lua/lua_state.h"
#include "lua/type_registry.h"

namespace {

constexpr int kCalls = 100'000;

void RunLoop(benchmark::State& state, const std::string& setup, const std::string& body) {
  engine::TLuaState lua({}, &engine::TTypeRegistry::Engine());
  lua.Run(setup + "\nfunction bench(n) for i = 1, n do " + body + " end end", "bench.lua");
  for (auto _ : state) {
    lua_getglobal(lua.L(), "bench");
    lua_pushinteger(lua.L(), kCalls);
    lua.Call(1, 0);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_LuaLoopStep(benchmark::State& state) { RunLoop(state, "", ""); }
void BM_LuaFunctionCall(benchmark::State& state) {
  RunLoop(state, "local function f() end g = f", "g()");
}
void BM_EngineCallNoArguments(benchmark::State& state) { RunLoop(state, "", "RandomSeed()"); }
void BM_EngineCallNumberInAndOut(benchmark::State& state) { RunLoop(state, "", "SinDeg(30)"); }
void BM_EngineMethodCall(benchmark::State& state) {
  RunLoop(state, "p = pixmap.Create(4, 4)", "p:ReadPixel(1, 1)");
}
void BM_EnginePropertyRead(benchmark::State& state) {
  RunLoop(state, "p = pixmap.Create(4, 4)", "local w = p.width");
}

void BM_PcallOfALuaFunction(benchmark::State& state) {
  RunLoop(state, "local function f() end g = f", "pcall(g)");
}

BENCHMARK(BM_LuaLoopStep);
BENCHMARK(BM_LuaFunctionCall);
BENCHMARK(BM_EngineCallNoArguments);
BENCHMARK(BM_EngineCallNumberInAndOut);
BENCHMARK(BM_EngineMethodCall);
BENCHMARK(BM_EnginePropertyRead);
BENCHMARK(BM_PcallOfALuaFunction);

}  // namespace

BENCHMARK_MAIN();
