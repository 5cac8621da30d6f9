// Running a bit of Lua in a test: what a chunk returns, as tostring gives it,
// or the message of the error it raises.
#pragma once

#include <lua.h>

#include <string>

#include "lua/lua_state.h"

namespace engine::testing_lua {

// Runs `source` as a function's body and gives tostring of what it returns.
inline std::string Eval(TLuaState& lua, const std::string& source) {
  lua.Run("local result = (function() " + source + " end)() __result = tostring(result)",
          "test.lua");
  lua_getglobal(lua.L(), "__result");
  std::string result = lua_tostring(lua.L(), -1);
  lua_pop(lua.L(), 1);
  return result;
}

// The message of the error `source` raises as the chunk "bad.lua";
// "(no error)" when it raises none.
inline std::string ErrorOf(TLuaState& lua, const std::string& source) {
  try {
    lua.Run(source, "bad.lua");
  } catch (const TLuaError& e) {
    return e.message();
  }
  return "(no error)";
}

}  // namespace engine::testing_lua
