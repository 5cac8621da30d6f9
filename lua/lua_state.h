// TLuaState: one Lua interpreter for a game's scripts, with the engine's
// libraries in it and limits on what a script may take.
//
// It opens the parts of Lua's standard library a game may use (the base
// library, coroutines, strings, tables, maths, and of os only the clock and
// time) and nothing of the C library's files, processes or modules: a
// script reaches files through the engine's own functions. math.random runs
// on the engine's generator and os.clock and os.time on the engine's clock,
// so that a script on the virtual host gives the same run every time.
//
// Errors: a chunk that fails to load, or a call that raises an error, gives
// a TLuaError with Lua's message and the traceback of where it was raised.
// EndProgram and the other ends of the program that the engine throws pass
// through the script's frames (pcall does not stop them) and leave the call
// as themselves.
#pragma once

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/error.h"

struct lua_State;
struct lua_Debug;

namespace engine {

class TTypeRegistry;
struct TLuaType;

// What the bridge keeps in a state (lua/bridge.cpp): Lua registry references
// of its table of userdata by object and of each type's metatable.
struct TLuaBridgeRefs {
  const TTypeRegistry* registry = nullptr;
  int proxies = -1;
  std::unordered_map<const TLuaType*, int> metatables;
};

struct TLuaLimits {
  // The most memory the interpreter may hold; past it an allocation fails
  // and the script gets Lua's "not enough memory" error.
  size_t memoryBytes = size_t{256} << 20;
  // The most virtual-machine instructions a call may run (0: no limit),
  // counted again from RestartInstructionCount: scripted runs set it, so
  // that an endless loop ends as an error.
  long long instructions = 0;
};

class TLuaError : public RuntimeError {
public:
  TLuaError(const std::string& message, std::string traceback)
      : RuntimeError(traceback.empty() ? message : message + "\n" + traceback),
        message_(message),
        traceback_(std::move(traceback)) {}
  // Lua's message alone ("main.lua:3: attempt to call a nil value") and the
  // traceback alone ("stack traceback:\n\t...").
  const std::string& message() const { return message_; }
  const std::string& traceback() const { return traceback_; }

private:
  std::string message_, traceback_;
};

class TLuaState {
public:
  // An interpreter with Lua's libraries and, when `registry` is given, the
  // engine's functions, types and constants from it as globals.
  explicit TLuaState(const TLuaLimits& limits = {}, const TTypeRegistry* registry = nullptr);
  ~TLuaState();
  TLuaState(const TLuaState&) = delete;
  TLuaState& operator=(const TLuaState&) = delete;

  lua_State* L() const { return L_; }

  // Runs source text as a chunk named `name` (a file's name, shown in
  // messages as "name:line:"). Precompiled chunks are refused.
  void Run(std::string_view source, const std::string& name);
  // Calls the global function `name` with the numbers given, if there is
  // one; returns whether there was.
  bool CallGlobal(const char* name, std::initializer_list<double> arguments = {});
  // Calls the function below its `arguments` arguments on the stack, in
  // protected mode, leaving `results` results (LUA_MULTRET: all of them).
  void Call(int arguments, int results);

  // Starts the instruction count afresh (the player does at every present,
  // so that the limit is per frame for a game that loops itself).
  void RestartInstructionCount() { instructionsLeft_ = limits_.instructions; }

  size_t MemoryInUse() const;
  const TLuaLimits& limits() const { return limits_; }

  // The interpreter's state, from a lua_State inside it (the bridge's
  // functions use it).
  static TLuaState& Of(lua_State* L);
  // Keeps an end of the program thrown by the engine inside a call from
  // Lua until the call returns to C++ (see the file's comment).
  void HoldEnd(std::exception_ptr end) { heldEnd_ = std::move(end); }
  bool EndHeld() const { return static_cast<bool>(heldEnd_); }
  TLuaBridgeRefs& bridge() { return bridge_; }

private:
  struct Allocator;
  static void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize);
  static void CountHook(lua_State* L, ::lua_Debug* ar);
  void OpenLibraries();
  [[noreturn]] void ThrowError(int status);

  TLuaLimits limits_;
  size_t inUse_ = 0;
  long long instructionsLeft_ = 0;
  std::exception_ptr heldEnd_;
  TLuaBridgeRefs bridge_;
  lua_State* L_ = nullptr;
};

}  // namespace engine
