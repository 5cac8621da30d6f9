// Fuzz target: any bytes run as a Lua script through the bridge, with the
// engine's functions that need no display and touch no file: numbers and
// random numbers, pixmaps and their methods, banks and streams over them,
// pictures decoded from banks, the registry's own functions, release, and
// every argument check. Within the script's limits (memory, instructions)
// any script must end, as a Lua error or not, and leave nothing behind.
#include <lua.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "lua/lua_state.h"
#include "lua/type_registry.h"

namespace {

const std::set<std::string_view> kAllowed = {
    "TypeInfo",         "TypeNames",   "TypeOf",     "IsA",        "SinDeg",       "CosDeg",
    "TanDeg",           "ATan2Deg",    "FloatMod",   "FloatToInt", "SeedRandom",   "RandomSeed",
    "RandomUnit",       "RandomRange", "RandomInt",  "KeyName",    "KeyCodeNamed", "CreateBank",
    "CreateBankStream", "LoadPixmap",  "LastIOError"};

// print, without the printing: each value through tostring, as print does.
int QuietPrint(lua_State* L) {
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    lua_pop(L, 1);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::TLuaLimits limits;
  limits.memoryBytes = size_t{64} << 20;
  limits.instructions = 200'000;
  engine::TLuaState lua(limits, &engine::TTypeRegistry::Engine());
  lua_State* L = lua.L();
  for (const engine::TLuaFunction& function : engine::TTypeRegistry::Engine().functions()) {
    if (kAllowed.count(function.name)) continue;
    lua_pushnil(L);
    lua_setglobal(L, function.name.c_str());
  }
  lua_register(L, "print", QuietPrint);
  try {
    lua.Run(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.lua");
  } catch (const engine::RuntimeError&) {}
  return 0;
}
