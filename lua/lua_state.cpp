// The interpreter: its allocator with a cap, the instruction count, the
// libraries a game's script gets, and protected calls that turn Lua's errors
// into C++ exceptions with a traceback.
#include "lua/lua_state.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "base/random.h"
#include "display/clock.h"
#include "lua/bridge.h"
#include "lua/type_registry.h"

namespace engine {

namespace {

// The registry key of debug.traceback as Lua has it.
const char* const kTraceback = "climber.traceback";

// math.random and math.randomseed on the engine's generator, with Lua's
// meaning of their arguments.
int MathRandom(lua_State* L) {
  switch (lua_gettop(L)) {
    case 0: lua_pushnumber(L, RandomUnit()); return 1;
    case 1: {
      const int upper = luaL_checkint(L, 1);
      luaL_argcheck(L, 1 <= upper, 1, "interval is empty");
      lua_pushinteger(L, RandomInt(1, upper));
      return 1;
    }
    case 2: {
      const int lower = luaL_checkint(L, 1), upper = luaL_checkint(L, 2);
      luaL_argcheck(L, lower <= upper, 2, "interval is empty");
      lua_pushinteger(L, RandomInt(lower, upper));
      return 1;
    }
    default: return luaL_error(L, "wrong number of arguments");
  }
}

int MathRandomSeed(lua_State* L) {
  SeedRandom(luaL_checkint(L, 1));
  return 0;
}

// os.clock: seconds on the engine's clock (MilliClock), which the virtual
// host moves only when the program waits.
int OsClock(lua_State* L) {
  lua_pushnumber(L, MilliClock() / 1000.0);
  return 1;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, long long m, long long d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DateField(lua_State* L, const char* key, int otherwise) {
  lua_getfield(L, -1, key);
  const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : otherwise;
  const bool missing = !lua_isnumber(L, -1);
  lua_pop(L, 1);
  if (missing && otherwise < 0) luaL_error(L, "field '%s' missing in date table", key);
  return value;
}

// os.time: with no argument, whole seconds on the engine's clock; with a
// date table, its seconds since 1970 read as universal time (not the
// machine's time zone, so that every machine gives the same).
int OsTime(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushnumber(L, std::floor(MilliClock() / 1000.0));
    return 1;
  }
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  // (Read in this order: a missing field is named as Lua's own os.time does.)
  const int year = DateField(L, "year", -1), month = DateField(L, "month", -1),
            day = DateField(L, "day", -1);
  const int hour = DateField(L, "hour", 12), minute = DateField(L, "min", 0),
            second = DateField(L, "sec", 0);
  const long long seconds =
      DaysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
  lua_pushnumber(L, static_cast<lua_Number>(seconds));
  return 1;
}

void Open(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

}  // namespace

void* TLuaState::Allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
  TLuaState& state = *static_cast<TLuaState*>(ud);
  if (newSize == 0) {
    std::free(block);
    state.inUse_ -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize && state.inUse_ - oldSize + newSize > state.limits_.memoryBytes)
    return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) state.inUse_ = state.inUse_ - oldSize + newSize;
  return grown;
}

// Counted every 1,000 instructions.
void TLuaState::CountHook(lua_State* L, lua_Debug*) {
  TLuaState& state = Of(L);
  state.instructionsLeft_ -= 1000;
  if (state.instructionsLeft_ <= 0) {
    // Where the script is: the function running when the count ran out.
    luaL_where(L, 0);
    lua_pushfstring(L, "the script ran past its limit of %d instructions",
                    static_cast<int>(std::min<long long>(state.limits_.instructions, 2147483647)));
    lua_concat(L, 2);
    lua_error(L);
  }
}

TLuaState::TLuaState(const TLuaLimits& limits, const TTypeRegistry* registry) : limits_(limits) {
  L_ = lua_newstate(Allocate, this);
  if (!L_) throw RuntimeError("Lua could not start: its memory cap is too small");
  // Lua's panic handler would end the process: an error outside any
  // protected call (the bridge makes none) is a C++ exception here.
  lua_atpanic(L_, [](lua_State* L) -> int {
    throw TLuaError(
        lua_isstring(L, -1) ? lua_tostring(L, -1) : "a Lua error outside a protected call", "");
  });
  try {
    OpenLibraries();
    if (registry) OpenEngine(L_, *registry);
  } catch (...) {
    lua_close(L_);
    throw;
  }
  if (limits_.instructions > 0) lua_sethook(L_, CountHook, LUA_MASKCOUNT, 1000);
}

TLuaState::~TLuaState() { lua_close(L_); }

TLuaState& TLuaState::Of(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return *static_cast<TLuaState*>(ud);
}

size_t TLuaState::MemoryInUse() const { return inUse_; }

void TLuaState::OpenLibraries() {
  lua_State* L = L_;
  Open(L, luaopen_base, "");
  Open(L, luaopen_table, LUA_TABLIBNAME);
  Open(L, luaopen_string, LUA_STRLIBNAME);
  Open(L, luaopen_math, LUA_MATHLIBNAME);
  Open(L, luaopen_os, LUA_OSLIBNAME);
  Open(L, luaopen_debug, LUA_DBLIBNAME);

  // Of the debug library a script gets the traceback alone: the rest reaches
  // into other functions' locals and hooks.
  lua_getglobal(L, LUA_DBLIBNAME);
  lua_getfield(L, -1, "traceback");
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, kTraceback);
  lua_createtable(L, 0, 1);
  lua_insert(L, -2);
  lua_setfield(L, -2, "traceback");
  lua_setglobal(L, LUA_DBLIBNAME);
  lua_pop(L, 1);

  // Of os, the clock and time alone, on the engine's clock.
  lua_getglobal(L, LUA_OSLIBNAME);
  lua_getfield(L, -1, "difftime");
  lua_createtable(L, 0, 3);
  lua_insert(L, -2);
  lua_setfield(L, -2, "difftime");
  lua_pushcfunction(L, OsClock);
  lua_setfield(L, -2, "clock");
  lua_pushcfunction(L, OsTime);
  lua_setfield(L, -2, "time");
  lua_setglobal(L, LUA_OSLIBNAME);
  lua_pop(L, 1);

  lua_getglobal(L, LUA_MATHLIBNAME);
  lua_pushcfunction(L, MathRandom);
  lua_setfield(L, -2, "random");
  lua_pushcfunction(L, MathRandomSeed);
  lua_setfield(L, -2, "randomseed");
  lua_pop(L, 1);

  // The files a script reads come through the engine's files, not the C
  // library's.
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");

  OpenWaitPassing();
}

void TLuaState::Run(std::string_view source, const std::string& name) {
  const std::string chunk = "@" + name;
  const int status = luaL_loadbuffer(L_, source.data(), source.size(), chunk.c_str());
  if (status != 0) ThrowError(status, "");
  Call(0, 0);
}

bool TLuaState::CallGlobal(const char* name, std::initializer_list<double> arguments) {
  lua_getglobal(L_, name);
  if (!lua_isfunction(L_, -1)) {
    lua_pop(L_, 1);
    return false;
  }
  for (const double argument : arguments) lua_pushnumber(L_, argument);
  Call(static_cast<int>(arguments.size()), 0);
  return true;
}

void TLuaState::Call(int arguments, int results) {
  // The call runs in a thread of its own, kept for the next call when it
  // ends well.
  const int base = lua_gettop(L_) - arguments;
  if (idleThread_ != LUA_NOREF) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, idleThread_);
    luaL_unref(L_, LUA_REGISTRYINDEX, idleThread_);
    idleThread_ = LUA_NOREF;
  } else {
    lua_newthread(L_);
  }
  lua_insert(L_, base);
  lua_State* thread = lua_tothread(L_, base);
  lua_xmove(L_, thread, arguments + 1);
  instructionsLeft_ = limits_.instructions;
  const int status = Drive(TLuaThread{thread}, arguments);
  if (status != 0) {
    lua_xmove(thread, L_, 1);
    // The thread's frames are still there: the traceback starts at the
    // function that raised the error.
    std::string traceback;
    if (!heldEnd_ && status != LUA_ERRMEM) {
      lua_getfield(L_, LUA_REGISTRYINDEX, kTraceback);
      lua_pushvalue(L_, base);
      lua_pushliteral(L_, "");
      lua_pushinteger(L_, 0);
      if (lua_pcall(L_, 3, 1, 0) == 0 && lua_isstring(L_, -1)) traceback = lua_tostring(L_, -1);
      lua_pop(L_, 1);
    }
    lua_remove(L_, base);
    ThrowError(status, traceback);
  }
  if (results != LUA_MULTRET) lua_settop(thread, results);
  lua_xmove(thread, L_, lua_gettop(thread));
  lua_pushvalue(L_, base);
  idleThread_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_remove(L_, base);
}

void TLuaState::ThrowError(int status, const std::string& tracebackText) {
  if (heldEnd_) {
    lua_pop(L_, 1);
    std::exception_ptr end = std::move(heldEnd_);
    heldEnd_ = nullptr;
    std::rethrow_exception(end);
  }
  std::string message;
  if (status == LUA_ERRMEM) {
    message = "not enough memory: the script reached its cap of " +
              std::to_string(limits_.memoryBytes >> 10) + " KiB";
  } else if (const char* text = lua_tostring(L_, -1)) {
    message = text;
  } else {
    message = std::string("(error object is a ") + luaL_typename(L_, -1) + " value)";
  }
  lua_pop(L_, 1);
  // What the failed call left is garbage now: collected at once, since Lua
  // 5.1 does not collect by itself when an allocation fails.
  if (status == LUA_ERRMEM) lua_gc(L_, LUA_GCCOLLECT, 0);
  std::string traceback = tracebackText;
  if (!traceback.empty() && traceback.front() == '\n') traceback.erase(0, 1);
  throw TLuaError(message, traceback);
}

}  // namespace engine
