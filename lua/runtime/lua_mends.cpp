// The functions the engine's mends of the Lua interpreter call: number
// formatting alike in every build, foreign exceptions as Lua errors, and the
// serial numbers that name objects.
#include <lobject.h>
#include <lstate.h>
#include <lua.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int climber_lua_number2str(char* s, double n) {
  const char* special = std::isnan(n)    ? "nan"
                        : n == HUGE_VAL  ? "inf"
                        : n == -HUGE_VAL ? "-inf"
                                         : nullptr;
  if (special) {
    std::strcpy(s, special);
    return static_cast<int>(std::strlen(special));
  }
  // Every C library this is built with rounds "%.14g" exactly and writes at
  // least two digits of exponent (MinGW's own printf is used, not msvcrt's,
  // which writes three): only NaN and the infinities differ among them.
  return std::snprintf(s, LUAI_MAXNUMBER2STR, "%.14g", n);
}

int climber_lua_foreign_error(lua_State* L) {
  std::string message = "a C++ exception reached the Lua interpreter";
  try {
    throw;
  } catch (const std::exception& e) {
    message += ": ";
    message += e.what();
  } catch (...) {}
  lua_pushlstring(L, message.data(), message.size());
  return LUA_ERRRUN;
}

int climber_lua_serial(lua_State* L, int index) {
  const int type = lua_type(L, index);
  if (type != LUA_TTABLE && type != LUA_TFUNCTION && type != LUA_TTHREAD && type != LUA_TUSERDATA)
    return 0;
  const void* p = lua_topointer(L, index);
  // A userdata's pointer is its block, which follows its header.
  const GCheader* object = type == LUA_TUSERDATA
                               ? reinterpret_cast<const GCheader*>(static_cast<const Udata*>(p) - 1)
                               : static_cast<const GCheader*>(p);
  return static_cast<int>(object->serial);
}

int climber_lua_can_yield(lua_State* L) {
  // The main thread's count of C calls starts at 0 and is at least 1 inside
  // any call, so it never may; a resumed thread's starts at its resume's.
  return L->nCcalls <= L->baseCcalls && L != G(L)->mainthread;
}
