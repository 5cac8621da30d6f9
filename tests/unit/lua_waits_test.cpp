// A script's waits: every wait of the engine's happens outside the
// interpreter (the test's waits check it as the engine's do), through
// pcall, xpcall and coroutines alike; a wait's error is raised where it was
// called; a wait where a script cannot yield is an error that says so, and
// so is any other wait while a script runs.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "display/waits.h"
#include "lua/bridge.h"
#include "lua/lua_state.h"
#include "lua/type_registry.h"
#include "unit/lua_eval.h"

namespace engine {
namespace {

int naps = 0;
int Nap(int n) {
  CheckWaitAllowed("Nap");
  ++naps;
  return 2 * n;
}
int FailingNap() {
  CheckWaitAllowed("FailingNap");
  throw RuntimeError("the nap failed");
}
void EndingNap() { EndProgram(); }
// A binding that waits without yielding, as a mistake would.
void WaitInside() { CheckWaitAllowed("WaitInside"); }

const TTypeRegistry& WaitRegistry() {
  static const TTypeRegistry* registry = [] {
    auto* r = new TTypeRegistry;
    AddWaitingFunction<&Nap>(*r, "Nap", "n", "Waits, and doubles.");
    AddWaitingFunction<&FailingNap>(*r, "FailingNap", "", "Waits, and fails.");
    AddWaitingFunction<&EndingNap>(*r, "EndingNap", "", "Waits, and ends the program.");
    AddFunction<&WaitInside>(*r, "WaitInside", "", "Waits without yielding.");
    return r;
  }();
  return *registry;
}

using testing_lua::ErrorOf;
using testing_lua::Eval;

TEST(LuaWaits, HappenOutsideTheScriptWhereverItWaits) {
  TLuaState lua({}, &WaitRegistry());
  const std::pair<const char*, const char*> cases[] = {
      {"return Nap(3)", "6"},
      {"local ok, v = pcall(Nap, 4) return tostring(ok) .. v", "true8"},
      {"return select(2, pcall(function() return Nap(1) + Nap(2) end))", "6"},
      {"return select(2, xpcall(function() return Nap(5) end, print))", "10"},
      {"local next = coroutine.wrap(function() coroutine.yield(Nap(1)) return 'end' end) "
       "return next() .. next()",
       "2end"},
      {"local co = coroutine.create(function() return pcall(function() "
       "return coroutine.resume(coroutine.create(function() return Nap(7) end)) end) end) "
       "return select(4, coroutine.resume(co)) .. ' ' .. coroutine.status(co)",
       "14 dead"},
      // The script's own yield inside a pcall goes on to the coroutine's
      // resume, and what it is resumed with comes back.
      {"local co = coroutine.create(function() "
       "return select(2, pcall(function() return coroutine.yield(5) + Nap(1) end)) end) "
       "local _, a = coroutine.resume(co) local _, b = coroutine.resume(co, 10) return a .. b",
       "512"},
      // pcall and its results as Lua has them.
      {"return select('#', pcall(function() end))", "1"},
      {"return select(2, pcall(nil))", "attempt to call a nil value"},
      {"return select(2, pcall(error, {})) and 'table'", "table"},
  };
  for (const auto& [source, expected] : cases) {
    naps = 0;
    EXPECT_EQ(Eval(lua, source), expected) << source;
  }
}

TEST(LuaWaits, AWaitsErrorIsRaisedWhereItWasCalled) {
  TLuaState lua({}, &WaitRegistry());
  EXPECT_EQ(Eval(lua, "local ok, m = pcall(FailingNap) return tostring(ok) .. ' ' .. m"),
            "false the nap failed");
  EXPECT_EQ(Eval(lua,
                 "local co = coroutine.create(function() FailingNap() end) "
                 "local ok, m = coroutine.resume(co) "
                 "return m .. ', ' .. coroutine.status(co) .. ', ' .. "
                 "select(2, coroutine.resume(co))"),
            "the nap failed, dead, cannot resume dead coroutine");
  try {
    lua.Run("local function rest()\n  FailingNap()\nend\nrest()\n", "main.lua");
    FAIL();
  } catch (const TLuaError& e) {
    EXPECT_EQ(e.message(), "the nap failed");
    EXPECT_NE(e.traceback().find("main.lua:2: in function 'rest'"), std::string::npos)
        << e.traceback();
  }
  // An end of the program from a wait passes every pcall.
  EXPECT_THROW(lua.Run("pcall(EndingNap) error('not reached')", "main.lua"), ProgramEnd);
  EXPECT_EQ(Eval(lua, "return Nap(1)"), "2");
}

TEST(LuaWaits, WhereAScriptCannotYieldAWaitIsAnErrorThatSaysSo) {
  TLuaState lua({}, &WaitRegistry());
  const std::string refusal =
      "Nap waits, which a script cannot do inside a metamethod, a for loop's iterator or a "
      "function that C calls (table.sort, string.gsub)";
  EXPECT_EQ(ErrorOf(lua,
                    "local t = setmetatable({}, {__index = function() return Nap(1) end}) "
                    "return t.x"),
            "bad.lua:1: " + refusal);
  EXPECT_EQ(ErrorOf(lua, "table.sort({3, 1, 2}, function(a, b) Nap(1) return a < b end)"),
            "bad.lua:1: " + refusal);
  EXPECT_EQ(Eval(lua,
                 "local t = setmetatable({}, {__index = function() "
                 "return select(2, pcall(Nap, 1)) end}) return t.x"),
            refusal);
  EXPECT_EQ(ErrorOf(lua, "coroutine.yield(1)"), "attempt to yield from outside a coroutine");
  // A wait that does not yield (a binding's mistake) is refused while the
  // script runs.
  EXPECT_EQ(ErrorOf(lua, "WaitInside()"), "WaitInside cannot wait while a script runs");
  EXPECT_EQ(Eval(lua, "return Nap(2)"), "4");
}

TEST(LuaWaits, RunawayNestingIsAnErrorNotACrash) {
  TLuaState lua({}, &WaitRegistry());
  EXPECT_EQ(Eval(lua,
                 "local n = 0 local function f() n = n + 1 pcall(f) end f() "
                 "return n > 100 and n <= 201"),
            "true");
  EXPECT_EQ(Eval(lua,
                 "local function g() local _, m = coroutine.resume(coroutine.create(g)) "
                 "return m end return g()"),
            "C stack overflow");
}

TEST(LuaWaits, XpcallsHandlerSeesTheTracebackOfTheError) {
  TLuaState lua({}, &WaitRegistry());
  const std::string traceback =
      Eval(lua,
           "return select(2, xpcall(function() local function deep() error('x') end deep() end, "
           "debug.traceback))");
  EXPECT_NE(traceback.find("in function 'deep'"), std::string::npos) << traceback;
  EXPECT_EQ(traceback.rfind("test.lua:1: x", 0), 0u) << traceback;
}

}  // namespace
}  // namespace engine
