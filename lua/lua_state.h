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
//
// Waits: a script runs in a thread of the interpreter (a coroutine), and
// the engine's functions that wait (a present, a delay, a wait for a key)
// do not wait inside it. Their binding takes the arguments, hands the wait
// to the state and yields; the state waits where no frame of the script is
// on the stack, and resumes the script with the wait's results, or with its
// error raised where it was called. (The web page's program can then leave
// the interpreter out of what returns to the browser at a wait.) pcall,
// xpcall and coroutine.resume pass such a yield on up, so that a script
// waits inside them as anywhere; a wait inside a metamethod, a for loop's
// iterator, or a function that C calls (table.sort, string.gsub) is an
// error that says so, and while a script runs any other wait of the
// engine's is one too (display/waits.h).
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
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

// A thread of the interpreter, onto which a wait pushes its results.
struct TLuaThread {
  lua_State* L;
};
// A wait of the engine's, its arguments taken: it waits and pushes its
// results onto the thread, giving their number.
using TLuaWait = std::function<int(TLuaThread)>;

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

  // The binding of a wait `name` (a function of the engine that waits)
  // returns this: it keeps `wait` and yields, or raises the error of a wait
  // where the script cannot yield.
  int YieldForWait(lua_State* L, const char* name, TLuaWait wait);

private:
  struct Allocator;
  static void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize);
  static void CountHook(lua_State* L, ::lua_Debug* ar);
  void OpenLibraries();
  void OpenWaitPassing();
  // Runs the function below `arguments` arguments on the thread until it
  // returns or fails (its status), waiting for it each time it yields for
  // a wait.
  int Drive(TLuaThread thread, int arguments);
  [[noreturn]] void ThrowError(int status, const std::string& traceback);

  // A thread ready to run a call from C++ (a registry reference; -2 is
  // LUA_NOREF: none), and the wait the script yielded for.
  int idleThread_ = -2;
  TLuaWait pendingWait_;
  const char* pendingName_ = "";

  TLuaLimits limits_;
  size_t inUse_ = 0;
  long long instructionsLeft_ = 0;
  std::exception_ptr heldEnd_;
  TLuaBridgeRefs bridge_;
  lua_State* L_ = nullptr;
};

}  // namespace engine
