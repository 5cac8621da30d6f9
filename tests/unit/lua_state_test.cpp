// The interpreter as games get it: the same run on every run and build
// (object keys' order, numbers printed, the engine's generator and clock),
// and each bad use refused with its reason, never a crash or a hang.
#include "lua/lua_state.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/random.h"
#include "unit/lua_eval.h"

namespace engine {
namespace {

using testing_lua::ErrorOf;
using testing_lua::Eval;

TEST(LuaDeterminism, ObjectKeysVisitInTheSameOrderWhateverTheAddresses) {
  // Tables, functions and coroutines as keys: their order came from their
  // addresses, which the allocations before each run move.
  const std::string script = R"(
    local keys, names = {}, {}
    for i = 1, 40 do
      local kind = i % 3
      local key = kind == 0 and {} or kind == 1 and function() end or coroutine.create(function() end)
      keys[key] = i
    end
    local order = {}
    for _, i in pairs(keys) do order[#order + 1] = i end
    return table.concat(order, ",")
  )";
  std::vector<std::string> orders;
  for (int run = 0; run < 3; ++run) {
    // Each run makes a different number and size of allocations first, so the objects the script
    // makes land at different addresses.
    std::vector<std::vector<char>> clutter(static_cast<size_t>(run * 37 + 1),
                                           std::vector<char>(run * 100 + 16));
    // A fresh state per run, made after the clutter, so only the addresses differ between runs.
    TLuaState lua;
    orders.push_back(Eval(lua, script));
  }
  EXPECT_EQ(orders[0], orders[1]);
  EXPECT_EQ(orders[0], orders[2]);
}

TEST(LuaDeterminism, NumbersPrintAlikeEverywhere) {
  TLuaState lua;
  const std::pair<const char*, const char*> cases[] = {{"0/0", "nan"},
                                                       {"-(0/0)", "nan"},
                                                       {"1/0", "inf"},
                                                       {"-1/0", "-inf"},
                                                       {"1e300*1e10", "inf"},
                                                       {"0.1", "0.1"},
                                                       {"1/3", "0.33333333333333"},
                                                       {"1e20", "1e+20"},
                                                       {"123456789012345", "1.2345678901234e+14"},
                                                       {"-0.0", "-0"},
                                                       {"2^53", "9.007199254741e+15"},
                                                       {"3", "3"},
                                                       {"1e-5", "1e-05"}};
  for (const auto& [expression, printed] : cases) {
    EXPECT_EQ(Eval(lua, "return " + std::string(expression)), printed) << expression;
    // Checks both tostring and string concatenation, as each converts a number to text.
    EXPECT_EQ(Eval(lua, "return (" + std::string(expression) + ") .. ''"), printed) << expression;
  }
  // string.format's integers take 64 bits in every build.
  EXPECT_EQ(Eval(lua, "return string.format('%d %x', 2^40, 2^36)"), "1099511627776 1000000000");
  // Past 64 bits they saturate; %x of a negative number is its two's complement.
  EXPECT_EQ(Eval(lua, "return string.format('%d %d %d %x %X', 1e24, -1e24, 0/0, -1, 2^64)"),
            "9223372036854775807 -9223372036854775808 0 ffffffffffffffff FFFFFFFFFFFFFFFF");
  // Numbers far out of an integer's range convert by saturating.
  EXPECT_EQ(Eval(lua, "return ('abc'):sub(2^40)"), "");
  // A start of -2^40 and an end of NaN convert as numbers out of range do, and the result is empty
  // as the assertion expects.
  EXPECT_EQ(Eval(lua, "return ('abc'):sub(-2^40, 0/0)"), "");
}

TEST(LuaDeterminism, MathRandomIsTheEnginesGenerator) {
  // Reset before and after so the generator's state neither comes from an earlier test nor leaks
  // into a later one.
  ResetRandomForTests();
  TLuaState lua;
  // Seeded once before the Lua draws and again before the C++ draws, so both read the same
  // sequence from the start.
  SeedRandom(1234);
  const std::string fromLua =
      Eval(lua, "return math.random(1, 1000) .. ' ' .. math.random(6) .. ' ' .. math.random()");
  SeedRandom(1234);
  const int first = RandomInt(1, 1000), second = RandomInt(1, 6);
  const double third = RandomUnit();
  char expected[64];
  // %.14g gives 14 significant digits, the same as the printing checked above, where 1/3 becomes
  // 0.33333333333333.
  std::snprintf(expected, sizeof expected, "%d %d %.14g", first, second, third);
  EXPECT_EQ(fromLua, expected);
  // math.randomseed seeds the same generator, so one seed gives the same draw twice.
  EXPECT_EQ(Eval(lua,
                 "math.randomseed(77) local a = math.random(100) math.randomseed(77) return a == "
                 "math.random(100)"),
            "true");
  // An empty interval is an argument error with Lua's own message, not a crash or a hang.
  EXPECT_EQ(ErrorOf(lua, "math.random(3, 1)"),
            "bad.lua:1: bad argument #2 to 'random' (interval is empty)");
  ResetRandomForTests();
}

TEST(LuaDeterminism, OsTimeOfADateIsUniversalTime) {
  TLuaState lua;
  EXPECT_EQ(Eval(lua, "return os.time{year=2000, month=1, day=1, hour=0}"), "946684800");
  EXPECT_EQ(Eval(lua, "return os.time{year=2026, month=12, day=16}"), "1797422400");  // noon
  // A date table without a month is refused with Lua's message rather than filled in.
  EXPECT_EQ(ErrorOf(lua, "os.time{year=2000}"), "bad.lua:1: field 'month' missing in date table");
  // The rest of os (files, processes, the environment) is not there.
  EXPECT_EQ(Eval(lua,
                 "return tostring(os.execute) .. tostring(os.getenv) .. tostring(io) .. "
                 "tostring(require)"),
            "nilnilnilnil");
}

TEST(LuaSafety, EachBadUseIsAnErrorWithItsReason) {
  TLuaLimits limits;
  // 8 << 20 is 8388608 bytes, 8 MiB, and a million instructions, both small enough for the runaway
  // scripts below to hit them quickly.
  limits.memoryBytes = 8 << 20;
  limits.instructions = 1'000'000;
  TLuaState lua(limits);
  const std::pair<const char*, const char*> cases[] = {
      {"local function f() return 1 + f() end f()", "stack overflow"},
      {"local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end", "not enough memory"},
      {"while true do end", "limit of 1000000 instructions"},
      {"local s = string.rep('x', 2^40)", "not enough memory"},
      {"assert(loadstring(string.dump(function() end)))", "precompiled chunks are refused"},
      {"assert(load(function() return '\\27Lua' end))", "precompiled chunks are refused"},
      {"local co = coroutine.wrap(function() while true do end end) co()",
       "limit of 1000000 instructions"},
      {"local v = setmetatable({}, {__index = function(t, k) return t[k] end}).x",
       "stack overflow"},
      {"error({})", "(error object is a table value)"},
      {"nil_function()", "attempt to call global 'nil_function' (a nil value)"},
  };
  // Messages are matched as substrings because they carry chunk and line prefixes that differ from
  // case to case.
  for (const auto& [source, reason] : cases) {
    const std::string message = ErrorOf(lua, source);
    EXPECT_NE(message.find(reason), std::string::npos) << source << "\n gave: " << message;
  }
  // The state is still usable after each.
  EXPECT_EQ(Eval(lua, "return 6 * 7"), "42");
}

TEST(LuaErrors, CarryTheirTracebackAndLoadErrorsTheirLine) {
  TLuaState lua;
  try {
    lua.Run(
        "local function inner()\n  error('no more ledges')\nend\nlocal function outer() inner() "
        "end\nouter()\n",
        "main.lua");
    FAIL() << "no error";
  } catch (const TLuaError& e) {
    // error() in Lua prefixes the message with the chunk's name and the line of the call.
    EXPECT_EQ(e.message(), "main.lua:2: no more ledges");
    EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos) << e.traceback();
    EXPECT_NE(e.traceback().find("main.lua:2: in function 'inner'"), std::string::npos)
        << e.traceback();
    EXPECT_NE(e.traceback().find("main.lua:4"), std::string::npos) << e.traceback();
  }
  // A syntax error is reported at load time with the chunk name and line, through the same
  // TLuaError as a run-time error.
  EXPECT_EQ(ErrorOf(lua, "local x = = 1"), "bad.lua:1: unexpected symbol near '='");
}

}  // namespace
}  // namespace engine
