// What the engine's mends of the Lua interpreter call (cmake/lua_source.cmake):
// the interpreter's luaconf.h includes this header, so every file of the
// interpreter, and every file that includes <lua.h>, sees it.
#pragma once

#include <stddef.h>

struct lua_State;

// Writes a number as "%.14g" does, alike in every build: "nan" for every NaN
// (whatever its sign bit, which differs between processors), "inf", "-inf".
// Returns the length written; `s` holds at least LUAI_MAXNUMBER2STR bytes.
int climber_lua_number2str(char* s, double n);

// A number as an integer, truncated towards zero and saturated at 32 bits'
// range; NaN is 0. (A plain conversion of a number out of range is
// undefined, and processors answer it differently.) Lua's integers
// (lua_Integer, the libraries' counts and positions) are in that range in
// every build, though lua_Integer is 64 bits wide on 64-bit machines: a
// library that casts one to an int (string.rep's count) gets the same
// number everywhere.
inline int climber_lua_number2int(double d) {
  if (!(d == d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(d);
}
inline ptrdiff_t climber_lua_number2integer(double d) { return climber_lua_number2int(d); }

// A number as string.format's %d and %x take it: truncated, saturated at
// 64 bits, NaN as 0; %x of a negative number is its two's complement
// (-1 is ffffffffffffffff).
inline long long climber_lua_number2longlong(double d) {
  if (!(d == d)) return 0;
  if (d >= 9223372036854775807.0) return 9223372036854775807LL;
  if (d <= -9223372036854775808.0) return -9223372036854775807LL - 1;
  return static_cast<long long>(d);
}
inline unsigned long long climber_lua_number2ulonglong(double d) {
  if (d >= 18446744073709551615.0) return 18446744073709551615ULL;
  if (d >= 9223372036854775807.0) return static_cast<unsigned long long>(d);
  return static_cast<unsigned long long>(climber_lua_number2longlong(d));
}

// Inside the interpreter's protected call's catch-all, for an exception that
// is not a Lua error: pushes its message as the error and returns the
// status of a run-time error.
int climber_lua_foreign_error(lua_State* L);

// The serial number of the object at `index` (a table, function, thread or
// userdata), given when it was made: the same from run to run.
int climber_lua_serial(lua_State* L, int index);

// Whether a C function running in thread `L` may yield (lua_yield): not
// when C is between it and the thread's resume (a metamethod, a for loop's
// iterator, a function that table.sort or string.gsub calls, a protected
// call of the C API), nor in a thread that was not resumed.
int climber_lua_can_yield(lua_State* L);
