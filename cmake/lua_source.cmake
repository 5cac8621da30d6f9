# Lua 5.1.5, the scripting language of the engine's games, for every build:
# Debian's source compiled here as C++ into one static library, so that a
# script runs the same code on Linux, Windows and the web page. As C++, a Lua
# error is a C++ exception: it unwinds the engine's frames between the
# interpreter and the error (their destructors run), where C's longjmp would
# skip them.
#
# The mends make a script behave alike in every build and from run to run:
# - tables, functions, threads and userdata as table keys hash by a serial
#   number given when they are made, not by their address, which differs from
#   run to run: `pairs` and `next` visit such keys in the same order every run,
#   and tostring names them by that number;
# - numbers print through one formatter of our own (lua/runtime/lua_mends.cpp),
#   not the C library's printf, which writes nan, inf and exponents
#   differently in each; numbers convert to integers by saturating, the same
#   everywhere and never undefined;
# - precompiled chunks are refused: Lua 5.1 runs bytecode unchecked, and a
#   damaged or hostile chunk can crash it;
# - a C++ exception that is not Lua's own, reaching the interpreter's
#   protected call, becomes a Lua error with its message where the
#   interpreter would lose it;
# - a table read at the smallest integer key no longer overflows (t[-2^31]
#   subtracted 1 from it in signed arithmetic), and string.format's integer
#   conversions saturate a number past 64 bits (a plain conversion is
#   undefined): both found by fuzzing;
# - of the os and debug libraries only what a script gets is compiled in
#   (os.difftime, debug.traceback; the engine gives os.clock and os.time):
#   the rest, the C library's dates and files among it, would weigh on
#   every program, the web page's above all.
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
climber_debian_source(lua_source lua5.1 liblua5.1-0-dev)
set(lua_src ${lua_source}/src)

climber_mend_in_place(${lua_src}/luaconf.h "#define lconfig_h\n"
  "#define lconfig_h\n\n#include \"lua_mends.h\"  /* the engine's mends (cmake/lua_source.cmake) */\n"
  "the engine's mends")
climber_mend_in_place(${lua_src}/luaconf.h
  "#define lua_number2str(s,n)	sprintf((s), LUA_NUMBER_FMT, (n))"
  "#define lua_number2str(s,n)	climber_lua_number2str((s), (n))"
  "numbers printed alike everywhere")
climber_mend_in_place(${lua_src}/luaconf.h
  "#define lua_number2int(i,d)	((i)=(int)(d))\n#define lua_number2integer(i,d)	((i)=(lua_Integer)(d))"
  "#define lua_number2int(i,d)	((i)=climber_lua_number2int(d))\n#define lua_number2integer(i,d)	((i)=climber_lua_number2integer(d))"
  "saturating number to integer conversions")
climber_mend_in_place(${lua_src}/luaconf.h
  "catch(...) \\\n	{ if ((c)->status == 0) (c)->status = -1; }"
  "catch(...) \\\n	{ if ((c)->status == 0) (c)->status = climber_lua_foreign_error(L); }"
  "foreign exceptions as Lua errors")
climber_mend_in_place(${lua_src}/lobject.h
  "#define CommonHeader	GCObject *next; lu_byte tt; lu_byte marked\n"
  "#define CommonHeader	GCObject *next; lu_byte tt; lu_byte marked; unsigned int serial\n"
  "a serial number in every object")
climber_mend_in_place(${lua_src}/lstate.h
  "  lu_mem totalbytes;  /* number of bytes currently allocated */"
  "  unsigned int serials;  /* the last serial number given to an object */\n  lu_mem totalbytes;  /* number of bytes currently allocated */"
  "the state's count of serial numbers")
climber_mend_in_place(${lua_src}/lstate.c "  g->totalbytes = sizeof(LG);\n"
  "  g->totalbytes = sizeof(LG);\n  g->serials = 0;\n  L->serial = 0;\n"
  "the main thread's serial number")
climber_mend_in_place(${lua_src}/lgc.c "  o->gch.marked = luaC_white(g);\n  o->gch.tt = tt;\n}"
  "  o->gch.marked = luaC_white(g);\n  o->gch.tt = tt;\n  o->gch.serial = ++g->serials;\n}"
  "serial numbers of tables, functions and threads")
climber_mend_in_place(${lua_src}/lstring.c "  u->uv.tt = LUA_TUSERDATA;\n"
  "  u->uv.tt = LUA_TUSERDATA;\n  u->uv.serial = ++G(L)->serials;\n"
  "serial numbers of userdata")
climber_mend_in_place(${lua_src}/ltable.c "    default:\n      return hashpointer(t, gcvalue(key));"
  "    default:\n      return hashmod(t, gcvalue(key)->gch.serial);"
  "object keys hashed by serial number")
climber_mend_in_place(${lua_src}/ltable.c
  "  if (cast(unsigned int, key-1) < cast(unsigned int, t->sizearray))"
  "  if (cast(unsigned int, key) - 1u < cast(unsigned int, t->sizearray))"
  "the array part's index without signed overflow")
climber_mend_in_place(${lua_src}/lstrlib.c
  "sprintf(buff, form, (LUA_INTFRM_T)luaL_checknumber(L, arg));"
  "sprintf(buff, form, climber_lua_number2longlong(luaL_checknumber(L, arg)));"
  "string.format's %d of any number")
climber_mend_in_place(${lua_src}/lstrlib.c
  "sprintf(buff, form, (unsigned LUA_INTFRM_T)luaL_checknumber(L, arg));"
  "sprintf(buff, form, climber_lua_number2ulonglong(luaL_checknumber(L, arg)));"
  "string.format's %x of any number")
climber_mend_in_place(${lua_src}/lbaselib.c
  "lua_pushfstring(L, \"%s: %p\", luaL_typename(L, 1), lua_topointer(L, 1));"
  "lua_pushfstring(L, \"%s: %d\", luaL_typename(L, 1), climber_lua_serial(L, 1));"
  "objects named by serial number")
climber_mend_in_place(${lua_src}/ldo.c
  "  tf = ((c == LUA_SIGNATURE[0]) ? luaU_undump : luaY_parser)(L, p->z,\n                                                             &p->buff, p->name);"
  "  if (c == LUA_SIGNATURE[0]) {\n    char chunk[LUA_IDSIZE];\n    luaO_chunkid(chunk, p->name, LUA_IDSIZE);\n    luaO_pushfstring(L, \"%s: precompiled chunks are refused (load the source text)\", chunk);\n    luaD_throw(L, LUA_ERRSYNTAX);\n  }\n  tf = luaY_parser(L, p->z, &p->buff, p->name);"
  "precompiled chunks refused")

climber_mend_in_place(${lua_src}/loslib.c
  "  {\"clock\",     os_clock},\n  {\"date\",      os_date},\n  {\"difftime\",  os_difftime},\n  {\"execute\",   os_execute},\n  {\"exit\",      os_exit},\n  {\"getenv\",    os_getenv},\n  {\"remove\",    os_remove},\n  {\"rename\",    os_rename},\n  {\"setlocale\", os_setlocale},\n  {\"time\",      os_time},\n  {\"tmpname\",   os_tmpname},\n"
  "  /* of os, difftime alone (the engine's os.clock and os.time) */\n  {\"difftime\",  os_difftime},\n"
  "of os, difftime alone")
climber_mend_in_place(${lua_src}/ldblib.c
  "  {\"debug\", db_debug},\n  {\"getfenv\", db_getfenv},\n  {\"gethook\", db_gethook},\n  {\"getinfo\", db_getinfo},\n  {\"getlocal\", db_getlocal},\n  {\"getregistry\", db_getregistry},\n  {\"getmetatable\", db_getmetatable},\n  {\"getupvalue\", db_getupvalue},\n  {\"setfenv\", db_setfenv},\n  {\"sethook\", db_sethook},\n  {\"setlocal\", db_setlocal},\n  {\"setmetatable\", db_setmetatable},\n  {\"setupvalue\", db_setupvalue},\n"
  "  /* of debug, traceback alone */\n"
  "of debug, traceback alone")

# The interpreter and the libraries a game's script may use; the engine
# opens them (lua/runtime/lua_state.cpp), in place of the C library's
# files, processes and module loader.
set(lua_names lapi lcode ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes lparser lstate
    lstring ltable ltm lundump lvm lzio lauxlib lbaselib ldblib lmathlib loslib lstrlib ltablib)
list(TRANSFORM lua_names PREPEND ${lua_src}/)
list(TRANSFORM lua_names APPEND .c)
set_source_files_properties(${lua_names} PROPERTIES LANGUAGE CXX)
# Debian's luaconf.h names the module folders of its multiarch layout; the
# engine loads no modules from the system.
file(WRITE ${CMAKE_BINARY_DIR}/_deps/lua-config/lua5.1-deb-multiarch.h
     "#define DEB_HOST_MULTIARCH \"\"\n")

add_library(climber_lua_runtime STATIC ${lua_names} ${CMAKE_SOURCE_DIR}/lua/runtime/lua_mends.cpp)
target_include_directories(climber_lua_runtime SYSTEM
  PUBLIC $<BUILD_INTERFACE:${lua_src}> $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/lua/runtime>
         $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/_deps/lua-config>)
# string.format's %d and %x take 64 bits everywhere (a long is 32 bits on
# Windows). MinGW's own printf, not msvcrt's, writes string.format's other
# conversions as glibc and the web page's C library do.
target_compile_definitions(climber_lua_runtime PUBLIC LUA_USELONGLONG
                           $<$<BOOL:${WIN32}>:__USE_MINGW_ANSI_STDIO=1>)
set_source_files_properties(${lua_names} PROPERTIES COMPILE_OPTIONS "-w;$<$<BOOL:${EMSCRIPTEN}>:-Oz>")
if(NOT WIN32 AND NOT EMSCRIPTEN)
  target_link_libraries(climber_lua_runtime PRIVATE m)
endif()

