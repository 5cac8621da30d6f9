// How a script waits: the binding of a wait yields with the marker kWait,
// the state waits outside Lua (Drive) and resumes the script with the
// results. Between the two, every pcall, xpcall and coroutine.resume of the
// script's (each a coroutine here, written in Lua below) passes the yield
// on up with the marker kPass and the results back down; a wait that fails
// comes back down as kFail and its message, raised where the wait was.
#include <lauxlib.h>
#include <lua.h>

#include <exception>
#include <string>
#include <utility>

#include "display/waits.h"
#include "lua/lua_state.h"

namespace engine {

namespace {

// The markers (their addresses, as light userdata).
const char kWait = 0, kPass = 0, kFail = 0;

std::string RefusalOf(const char* name) {
  return std::string(name) +
         " waits, which a script cannot do inside a metamethod, a for loop's iterator or a "
         "function that C calls (table.sort, string.gsub)";
}

// The functions below, as a chunk run with the markers and two helpers:
// ended() (whether an end of the program is held) and refused() (the reason
// a wait cannot be passed on from here, or nil).
const char kWaitPassing[] = R"lua(
local WAIT, PASS, FAIL, ended, refused = ...
local create, resume, yield, status = coroutine.create, coroutine.resume, coroutine.yield, coroutine.status
local traceback, rawpcall, rawxpcall = debug.traceback, pcall, xpcall
local error, type, select, setmetatable = error, type, select, setmetatable

-- Coroutines whose wait failed: dead, though Lua still has them suspended.
local broken = setmetatable({}, {__mode = "k"})
-- How deep resumes nest (each one is C frames: Lua 5.1 counts them only
-- within a coroutine), and the coroutine whose error an xpcall handler sees.
local depth, failing = 0, nil

local function left(...)
  depth = depth - 1
  return ...
end
local function enter(co, ...)
  if depth >= 200 then return false, "C stack overflow" end
  depth = depth + 1
  return left(resume(co, ...))
end

local step
-- What came down to a coroutine that passed on the wait of `co`: the
-- results, or the wait's failure.
local function back(co, own, waited, first, ...)
  if first == FAIL then
    if waited then
      broken[co] = true
      return false, (...)
    end
    return step(co, own, enter(co, FAIL, ...))
  end
  return step(co, own, enter(co, first, ...))
end

-- After a resume of `co`: its results, its error, or its yield. A wait goes
-- on up; the coroutine's own yield comes back as results (own: for
-- coroutine.resume) or goes on up too (inside a pcall, as in later Luas).
step = function(co, own, ok, ...)
  if not ok then
    if ended() then error((...), 0) end
    return false, (...)
  end
  local first = ...
  if first == WAIT or first == PASS then
    local why = refused()
    if why then
      broken[co] = true
      return false, why
    end
    return back(co, own, first == WAIT, yield(PASS))
  end
  if own or status(co) == "dead" then return true, ... end
  return step(co, own, enter(co, yield(...)))
end

function pcall(f, ...)
  if type(f) ~= "function" then return rawpcall(f, ...) end
  local co = create(function(...) return f(...) end)
  return step(co, false, enter(co, ...))
end

local function handled(co, handler, ok, ...)
  if ok then return true, ... end
  local before = failing
  failing = co
  local fine, result = rawpcall(handler, (...))
  failing = before
  if not fine then result = "error in error handling" end
  return false, result
end
function xpcall(f, handler)
  if type(f) ~= "function" then return rawxpcall(f, handler) end
  local co = create(function() return f() end)
  return handled(co, handler, step(co, false, enter(co)))
end

-- Inside an xpcall's handler, the traceback is of where the error was.
function debug.traceback(thread, ...)
  if failing and type(thread) ~= "thread" then
    local level = select(2, thread, ...)
    return traceback(failing, thread, (level or 1) - 1)
  end
  return traceback(thread, ...)
end

function coroutine.resume(co, ...)
  if type(co) ~= "thread" then return resume(co, ...) end
  if broken[co] then return false, "cannot resume dead coroutine" end
  return step(co, true, enter(co, ...))
end

function coroutine.status(co)
  if broken[co] then return "dead" end
  return status(co)
end

local function unwrapped(ok, ...)
  if ok then return ... end
  error((...), 0)
end
local resumeOf = coroutine.resume
function coroutine.wrap(f)
  local co = create(f)
  return function(...) return unwrapped(resumeOf(co, ...)) end
end
)lua";

int Ended(lua_State* L) {
  lua_pushboolean(L, TLuaState::Of(L).EndHeld());
  return 1;
}

}  // namespace

void TLuaState::OpenWaitPassing() {
  lua_State* L = L_;
  if (luaL_loadbuffer(L, kWaitPassing, sizeof kWaitPassing - 1, "=[waits]") != 0)
    throw RuntimeError(std::string("Lua's waits did not load: ") + lua_tostring(L, -1));
  lua_pushlightuserdata(L, const_cast<char*>(&kWait));
  lua_pushlightuserdata(L, const_cast<char*>(&kPass));
  lua_pushlightuserdata(L, const_cast<char*>(&kFail));
  lua_pushcfunction(L, Ended);
  lua_pushcfunction(L, [](lua_State* thread) -> int {
    if (climber_lua_can_yield(thread)) return 0;
    TLuaState& state = Of(thread);
    const std::string why = RefusalOf(state.pendingName_);
    state.pendingWait_ = nullptr;
    lua_pushlstring(thread, why.data(), why.size());
    return 1;
  });
  lua_call(L, 5, 0);
}

int TLuaState::YieldForWait(lua_State* L, const char* name, TLuaWait wait) {
  if (!climber_lua_can_yield(L)) return luaL_error(L, "%s", RefusalOf(name).c_str());
  pendingWait_ = std::move(wait);
  pendingName_ = name;
  lua_pushlightuserdata(L, const_cast<char*>(&kWait));
  return lua_yield(L, 1);
}

int TLuaState::Drive(TLuaThread thread, int arguments) {
  lua_State* co = thread.L;
  for (;;) {
    int status = 0;
    {
      TWaitsRefused refused;
      status = lua_resume(co, arguments);
    }
    if (status != LUA_YIELD) return status;
    const void* marker = lua_touserdata(co, -1);
    lua_settop(co, 0);
    if (!pendingWait_ || (marker != &kWait && marker != &kPass)) {
      pendingWait_ = nullptr;
      lua_pushliteral(co, "attempt to yield from outside a coroutine");
      return LUA_ERRRUN;
    }
    TLuaWait wait = std::move(pendingWait_);
    pendingWait_ = nullptr;
    try {
      arguments = wait(thread);
    } catch (const std::exception& e) {
      // Raised where the wait was called: at once when the script called it
      // here, or by the pcall or resume that passed it on.
      lua_settop(co, 0);
      if (marker == &kWait) {
        lua_pushstring(co, e.what());
        return LUA_ERRRUN;
      }
      lua_pushlightuserdata(co, const_cast<char*>(&kFail));
      lua_pushstring(co, e.what());
      arguments = 2;
    }
  }
}

}  // namespace engine
