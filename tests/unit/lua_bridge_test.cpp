// The bridge as a script sees it: engine objects as one userdata each,
// released by the collector or by release(), arguments checked with Lua's
// own messages, null and a reason as nil and the reason, the engine's errors
// as Lua errors and its ends of the program passing every pcall; and the
// type registry asked from Lua.
#include <gtest/gtest.h>
#include <lua.h>

#include <memory>
#include <string>

#include "base/error.h"
#include "draw/pixmap.h"
#include "lua/bridge.h"
#include "lua/lua_state.h"
#include "lua/type_registry.h"
#include "unit/lua_eval.h"

namespace engine {
namespace {

// A type of the test's own, to see when the bridge lets go of it.
class TProbe : public TObject {
public:
  // The constructor and destructor move the shared counter, so a test reads exactly when the
  // bridge has dropped its last reference to a probe.
  explicit TProbe(int* alive) : alive_(alive) { ++*alive_; }
  ~TProbe() override { --*alive_; }
  int Twice(int n) { return 2 * n; }

private:
  int* alive_;
};

// Number of probes alive at once; it starts at zero, and the tests that make probes expect it back
// at zero once Lua lets go.
int probesAlive = 0;
std::shared_ptr<TProbe> MakeProbe() { return std::make_shared<TProbe>(&probesAlive); }
// Held on the C++ side so KeptProbe hands the same object to Lua on every call.
std::shared_ptr<TProbe> kept;
std::shared_ptr<TProbe> KeptProbe() { return kept; }
// Registered with WhyNoProbe as its reason, so from Lua it returns nil and then that string.
std::shared_ptr<TProbe> NoProbe() { return nullptr; }
std::string WhyNoProbe() { return "no probe today"; }
// Throws the engine's error whatever the argument; the bridge is expected to raise it in Lua with
// this message.
int Fail(int) { throw RuntimeError("the engine says no"); }
// Ends the program instead of raising an ordinary error; a test below checks that no pcall, xpcall
// or coroutine stops it.
void End() { EndProgram(); }
// Registered with "c=100", so an omitted third argument is 100: Sum(1, 2) gives 1 + 2 + 100 = 103.
int Sum(int a, int b, int c) { return a + b + c; }
std::string Greet(std::string_view name, bool loud) {
  return std::string(loud ? "HELLO " : "hello ") + std::string(name);
}

const TTypeRegistry& TestRegistry() {
  // Built once on first use and never freed, so each TLuaState that points at it can keep using it
  // for its whole life.
  static const TTypeRegistry* registry = [] {
    auto* r = new TTypeRegistry;
    TLuaType& object = AddType<TObject>(*r, "object", "TObject", "Any object.");
    // release is given to the base type, so every type registered under TObject has it; it
    // releases the object at stack slot 1 (self) and returns no values to Lua.
    object.methods.push_back(RawFunction(
        "release", "self: object", {}, "Lets go.",
        [](lua_State* L) {
          ReleaseObjectAt(L, 1);
          return 0;
        },
        true));
    // Registering probe under TObject lets probes use release, and gives the 'probe' name seen in
    // the argument and self errors below.
    TLuaType& probe = AddType<TProbe, TObject>(*r, "probe", "TProbe", "A probe.");
    AddMethod<&TProbe::Twice>(*r, probe, "Twice", "n", "Doubles.");
    AddType<TPixmap, TObject>(*r, "pixmap", "TPixmap", "Pixels.");
    AddFunction<&MakeProbe>(*r, "MakeProbe", "", "A new probe.");
    AddFunction<&KeptProbe>(*r, "KeptProbe", "", "The kept probe.");
    AddFunction<&NoProbe>(*r, "NoProbe", "", "None.", &WhyNoProbe);
    AddFunction<&Fail>(*r, "Fail", "n", "Throws.");
    AddFunction<&End>(*r, "End", "", "Ends the program.");
    AddFunction<&Sum>(*r, "Sum", "a, b, c=100", "Adds.");
    AddFunction<&Greet>(*r, "Greet", "name, loud=false", "Greets.");
    return r;
  }();
  return *registry;
}

using testing_lua::ErrorOf;
using testing_lua::Eval;

TEST(LuaBridge, AnObjectIsOneUserdataUntilCollectedOrReleased) {
  TLuaState lua({}, &TestRegistry());
  kept = MakeProbe();
  EXPECT_EQ(probesAlive, 1);
  // Two calls returning one C++ object give one userdata: they compare equal and index the same
  // table slot, hence "true" followed by 1.
  EXPECT_EQ(Eval(lua,
                 "local a, b = KeptProbe(), KeptProbe() local t = {[a] = 1} return tostring(a == "
                 "b) .. t[b]"),
            "true1");
  // With the C++ reference gone, only the Lua values keep the probe alive; it dies only when a
  // full collection finds them unreachable.
  kept.reset();
  EXPECT_EQ(probesAlive, 1) << "Lua still holds it";
  lua_gc(lua.L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(probesAlive, 0) << "collected";

  Eval(lua, "probe = MakeProbe()");
  EXPECT_EQ(probesAlive, 1);
  // A second release is harmless, and tostring still works on a released object; gsub replaces its
  // varying number with N so the text can be compared.
  EXPECT_EQ(Eval(lua, "probe:release() probe:release() return (tostring(probe):gsub('%d+', 'N'))"),
            "probe: N (released)");
  EXPECT_EQ(probesAlive, 0) << "released before the collector came";
  // A released userdata stays a value in Lua, but a method call on it is refused and names it as
  // released.
  EXPECT_EQ(ErrorOf(lua, "probe:Twice(2)"),
            "bad.lua:1: calling 'Twice' on bad self (probe expected, got released probe)");
  // A probe made and used in one expression is fine: 21 doubled is 42.
  EXPECT_EQ(Eval(lua, "return MakeProbe():Twice(21)"), "42");
}

// Calls with dot instead of colon shift every argument by one, so self is checked as argument 1
// and the real argument then becomes argument 2.
TEST(LuaBridge, WrongArgumentsGetLuasOwnMessages) {
  TLuaState lua({}, &TestRegistry());
  const std::pair<const char*, const char*> cases[] = {
      {"Sum(1, 'x')", "bad argument #2 to 'Sum' (number expected, got string)"},
      {"Sum(1)", "bad argument #2 to 'Sum' (number expected, got no value)"},
      {"MakeProbe().Twice(5)", "bad argument #1 to 'Twice' (probe expected, got number)"},
      {"local p = MakeProbe() p.Twice(p)",
       "bad argument #2 to 'Twice' (number expected, got no value)"},
      {"MakeProbe():Twice({})", "bad argument #1 to 'Twice' (number expected, got table)"},
      {"local m = MakeProbe().Twice m(newproxy(), 1)",
       "bad argument #1 to 'm' (probe expected, got userdata)"},
  };
  for (const auto& [source, message] : cases) {
    EXPECT_EQ(ErrorOf(lua, source), std::string("bad.lua:1: ") + message) << source;
  }
  // Optional parameters take their defaults; ints convert as the engine's
  // conversions do (saturating).
  EXPECT_EQ(Eval(lua, "return Sum(1, 2)"), "103");
  // 2^40 is beyond an int, so it saturates to 2147483647; -7.9 converts toward zero to -7; the two
  // zeros add nothing.
  EXPECT_EQ(Eval(lua, "return Sum(2^40, 0, 0) .. ' ' .. Sum(-7.9, 0, 0)"), "2147483647 -7");
  EXPECT_EQ(Eval(lua, "return Greet('you') .. ', ' .. Greet('you', true)"), "hello you, HELLO you");
  // tostring of what getmetatable returns for a probe is the type's Lua name.
  EXPECT_EQ(Eval(lua, "return getmetatable(MakeProbe())"), "probe");
}

TEST(LuaBridge, NullIsNilAndTheReasonAndEngineErrorsAreLuaErrors) {
  TLuaState lua({}, &TestRegistry());
  EXPECT_EQ(Eval(lua, "local p, why = NoProbe() return tostring(p) .. ': ' .. why"),
            "nil: no probe today");
  // pcall catches the engine's error as an ordinary Lua error, and its message carries no chunk
  // and line prefix, unlike an error raised with error() in Lua.
  EXPECT_EQ(Eval(lua, "local ok, message = pcall(Fail, 1) return tostring(ok) .. ' ' .. message"),
            "false the engine says no");
  try {
    // The engine error reaches C++ as TLuaError, and its traceback still names the Lua function
    // that made the failing call.
    lua.Run("local function climb() Fail(1) end\nclimb()\n", "main.lua");
    FAIL();
  } catch (const TLuaError& e) {
    EXPECT_EQ(e.message(), "the engine says no");
    EXPECT_NE(e.traceback().find("main.lua:1: in function 'climb'"), std::string::npos)
        << e.traceback();
  }
}

TEST(LuaBridge, AnEndOfTheProgramPassesEveryPcallAsItself) {
  TLuaState lua({}, &TestRegistry());
  // Each script after the first would raise 'not reached' if the end were caught, so only a
  // ProgramEnd with code 0 passes.
  const char* scripts[] = {
      "End()",
      "pcall(End) error('not reached')",
      "xpcall(End, function(m) return m end) error('not reached')",
      "coroutine.resume(coroutine.create(function() pcall(End) end)) error('not reached')",
      "coroutine.wrap(function() End() end)() error('not reached')",
  };
  for (const char* script : scripts) {
    try {
      lua.Run(script, "main.lua");
      ADD_FAILURE() << script << ": no end";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, 0) << script;
    }
    // The state must not keep the end pending afterwards, or the next Run would end too.
    EXPECT_FALSE(lua.EndHeld());
  }
  EXPECT_EQ(Eval(lua, "return 'still fine'"), "still fine");
}

// Uses the engine's full registry, not the test one, so the names asked here are the engine's own
// types and functions.
TEST(LuaRegistry, AskedFromLuaForParentsAndMembers) {
  TLuaState lua({}, &TTypeRegistry::Engine());
  // ReadDir below needs the source folder, which is given to Lua as a global before any script
  // runs.
  lua_pushstring(lua.L(), CLIMBER_SOURCE_DIR);
  lua_setglobal(lua.L(), "CLIMBER_DIR");
  EXPECT_EQ(Eval(lua, "return TypeInfo('pixmap').parent"), "object");
  EXPECT_EQ(Eval(lua,
                 "local m = TypeInfo('pixmap').methods return table.concat(m.ReadPixel.params, "
                 "',') .. ' ' .. "
                 "m.ReadPixel.results[1] .. ' ' .. tostring(m.release ~= nil)"),
            "x,y integer true");
  EXPECT_EQ(Eval(lua, "return TypeInfo('image').description"),
            "A pixmap made ready to draw, with frames, a handle and flags.");
  EXPECT_EQ(Eval(lua, "return TypeInfo('no such type')"), "nil");
  EXPECT_EQ(Eval(lua,
                 "local p = pixmap.Create(4, 2) p:WritePixel(1, 1, 0xFF40C0FF) "
                 "return string.format('%X %d %d %s %s', p:ReadPixel(1, 1), p.width, p.height, "
                 "tostring(IsA(p, 'object')), TypeOf(p))"),
            "FF40C0FF 4 2 true pixmap");
  // Bytes of a string as a stream; a sound made and filled in.
  EXPECT_EQ(
      Eval(lua,
           "local s = CreateMemoryStream('ab\\0c') s:Seek(1) "
           "local snd = CreateSound(4, 2, 48000) snd:SetSample(7, 40000) snd:SetSample(8, 1) "
           "return s:ReadString(3):byte(2) .. ' ' .. s:Size() .. ' ' .. snd:Sample(7) .. ' ' .. "
           "snd:Sample(8) .. ' ' .. snd:Millis()"),
      "0 4 32767 0 0");
  // Lists of strings are tables of them; a folder that cannot be read is nil and the reason.
  EXPECT_EQ(Eval(lua,
                 "local names = ReadDir(CLIMBER_DIR .. '/lua/annotations') "
                 "local none, why = ReadDir(CLIMBER_DIR .. '/no such folder') "
                 "return names[1] .. ' ' .. #names .. ' ' .. tostring(none) .. ' ' .. tostring(why "
                 "~= nil)"),
            "engine.lua 1 nil true");
  // Every registered function is a global, every type with functions a table.
  for (const TLuaFunction& function : TTypeRegistry::Engine().functions()) {
    // Each function is checked through a fresh script, so a missing global shows up as that
    // function's own failure.
    EXPECT_EQ(Eval(lua, "return type(" + function.name + ")"), "function") << function.name;
  }
}

}  // namespace
}  // namespace engine
