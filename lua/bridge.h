// The bridge between the engine's C++ and Lua: engine objects as userdata,
// and C++ functions as Lua functions, their arguments checked and converted
// as Lua's own libraries do.
//
// An engine object crosses into Lua as one userdata holding the engine's own
// reference: the same object gives the same userdata every time (so == and
// table keys work), Lua's collector drops the reference, and
// object:release() drops it early; a released object used again is a Lua
// error. A bound function's errors never leave it as C++ exceptions: a
// RuntimeError (or any other std::exception) becomes a Lua error with its
// message; an end of the program (EndProgram) is held by the interpreter and
// goes on up as itself once the call returns to C++ (lua/lua_state.h).
#pragma once

#include <lauxlib.h>
#include <lua.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/math.h"
#include "base/object.h"
#include "base/unicode.h"
#include "lua/lua_state.h"
#include "lua/type_registry.h"

namespace engine {

// Makes the registry's functions, types and constants globals of `L`.
void OpenEngine(lua_State* L, const TTypeRegistry& registry);

// Pushes `object` (nil when null) as its userdata, of the most derived
// registered type that holds it and is at least `atLeast`.
void PushObject(lua_State* L, const ObjectRef& object, const TLuaType& atLeast);
// The object of the userdata at `index` when it is of type `type` (or a
// type derived from it); an argument error otherwise, or nil when
// `optional`, which gives null.
const ObjectRef& CheckObject(lua_State* L, int index, const TLuaType& type, bool optional);
// The registered type of userdata at `index`, or null when it is none of
// the engine's objects.
const TLuaType* LuaTypeAt(lua_State* L, int index);
// Drops the reference of the engine object at `index` (object:release());
// false when it is none.
bool ReleaseObjectAt(lua_State* L, int index);

// Pushes a table of the strings, in their order (a Lua sequence).
void PushStrings(lua_State* L, const std::vector<std::string>& strings);

// A number as 32 bits, truncated and wrapped, for the parameters that are
// colours (uint32_t): 0xFF40C0FF passes as that colour. Other int
// parameters convert as the engine converts (FloatToInt: saturating).
int32_t WrappedInt(lua_Number n);

namespace lua_binding {

// The registry a state's bindings check their objects against.
const TTypeRegistry& RegistryOf(lua_State* L);

// The registered type of the C++ class T, in the registry of `L`.
template <class T>
const TLuaType& TypeFor(lua_State* L) {
  thread_local const TTypeRegistry* cachedFor = nullptr;
  thread_local const TLuaType* cached = nullptr;
  const TTypeRegistry& registry = RegistryOf(L);
  if (cachedFor != &registry) {
    cached = registry.FindType(std::type_index(typeid(T)));
    cachedFor = &registry;
    if (!cached)
      throw RuntimeError(std::string("no Lua type is registered for ") + typeid(T).name());
  }
  return *cached;
}

template <class T>
struct IsSharedObject : std::false_type {};
template <class T>
struct IsSharedObject<std::shared_ptr<T>> : std::is_base_of<TObject, T> {
  using Object = T;
};

// How a C++ parameter of type T is read from Lua: Get(L, index, param)
// gives a value that converts to T, and LuaTypeName names its Lua type.
template <class T, class = void>
struct LuaArg;

template <class T>
struct LuaArg<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static T Get(lua_State* L, int index, const TLuaParam& param) {
    const lua_Number n =
        param.optional && lua_isnoneornil(L, index) ? param.byDefault : luaL_checknumber(L, index);
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(n);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      return static_cast<uint32_t>(WrappedInt(n));  // a colour, 0xAARRGGBB
    } else if constexpr (sizeof(T) == 8) {
      // Sizes and positions: truncated, saturated, NaN as 0.
      if (!(n == n)) return 0;
      if (n >= 9.2e18) return static_cast<T>(9.2e18);
      if (n <= -9.2e18) return static_cast<T>(-9.2e18);
      return static_cast<T>(n);
    } else {
      return static_cast<T>(FloatToInt(n));  // as every conversion to an int of the engine's
    }
  }
  static std::string LuaTypeName(const TTypeRegistry&) {
    return std::is_floating_point_v<T> ? "number" : "integer";
  }
};

template <>
struct LuaArg<bool> {
  static bool Get(lua_State* L, int index, const TLuaParam& param) {
    if (param.optional && lua_isnoneornil(L, index)) return param.byDefault != 0;
    luaL_checkany(L, index);
    return lua_toboolean(L, index) != 0;
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "boolean"; }
};

template <>
struct LuaArg<std::string_view> {
  static std::string_view Get(lua_State* L, int index, const TLuaParam& param) {
    if (param.optional && lua_isnoneornil(L, index)) return param.defaultText;
    size_t size = 0;
    const char* text = luaL_checklstring(L, index, &size);
    return {text, size};
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "string"; }
};

template <>
struct LuaArg<std::string> {
  static std::string Get(lua_State* L, int index, const TLuaParam& param) {
    return std::string(LuaArg<std::string_view>::Get(L, index, param));
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "string"; }
};

// Lua's strings are UTF-8; the engine's UTF-16 text is converted.
template <class T>
struct LuaArg<T, std::enable_if_t<std::is_same_v<T, std::u16string> ||
                                  std::is_same_v<T, std::u16string_view>>> {
  static std::u16string Get(lua_State* L, int index, const TLuaParam& param) {
    return Utf16OfUtf8(LuaArg<std::string_view>::Get(L, index, param));
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "string"; }
};

template <class T>
struct LuaArg<T, std::enable_if_t<IsSharedObject<T>::value>> {
  using Object = typename IsSharedObject<T>::Object;
  static T Get(lua_State* L, int index, const TLuaParam& param) {
    return std::static_pointer_cast<Object>(
        CheckObject(L, index, TypeFor<Object>(L), param.optional));
  }
  static std::string LuaTypeName(const TTypeRegistry& registry) {
    const TLuaType* type = registry.FindType(std::type_index(typeid(Object)));
    return type ? type->name : "userdata";
  }
};

// What a loader reads from: a file's path, or an engine object (a stream,
// a bank, a pixmap).
struct TLuaSource {
  std::string path;
  ObjectRef object;
};

template <>
struct LuaArg<TLuaSource> {
  static TLuaSource Get(lua_State* L, int index, const TLuaParam& param) {
    if (lua_type(L, index) == LUA_TSTRING)
      return {LuaArg<std::string>::Get(L, index, param), nullptr};
    return {"", CheckObject(L, index, TypeFor<TObject>(L), false)};
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "string|object"; }
};

// How a C++ result of type T is pushed; Push returns how many values.
template <class T, class = void>
struct LuaResult;

template <class T>
struct LuaResult<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static int Push(lua_State* L, T value, const TLuaFunction&) {
    if constexpr (std::is_same_v<T, bool>) {
      lua_pushboolean(L, value);
    } else {
      lua_pushnumber(L, static_cast<lua_Number>(value));
    }
    return 1;
  }
  static std::string LuaTypeName(const TTypeRegistry& registry) {
    if constexpr (std::is_same_v<T, bool>) {
      return "boolean";
    } else {
      return LuaArg<T>::LuaTypeName(registry);
    }
  }
};

template <class T>
struct LuaResult<
    T, std::enable_if_t<std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>>> {
  static int Push(lua_State* L, const T& value, const TLuaFunction&) {
    if constexpr (std::is_same_v<T, std::string>) {
      lua_pushlstring(L, value.data(), value.size());
    } else {
      const std::string text = Utf8OfUtf16(value);
      lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "string"; }
};

// An object, or nil and the function's reason when it gave null.
template <class T>
struct LuaResult<T, std::enable_if_t<IsSharedObject<T>::value>> {
  using Object = typename IsSharedObject<T>::Object;
  static int Push(lua_State* L, const T& value, const TLuaFunction& function) {
    if (!value && function.reason) {
      lua_pushnil(L);
      const std::string reason = function.reason();
      lua_pushlstring(L, reason.data(), reason.size());
      return 2;
    }
    PushObject(L, value, TypeFor<Object>(L));
    return 1;
  }
  static std::string LuaTypeName(const TTypeRegistry& registry) {
    return LuaArg<T>::LuaTypeName(registry) + "?";
  }
};

// A list of strings, as a table of them.
template <>
struct LuaResult<std::vector<std::string>> {
  static int Push(lua_State* L, const std::vector<std::string>& values, const TLuaFunction&) {
    PushStrings(L, values);
    return 1;
  }
  static std::string LuaTypeName(const TTypeRegistry&) { return "string[]"; }
};

// Several results, as a function with out-parameters gives them.
template <class... T>
struct LuaResult<std::tuple<T...>> {
  static int Push(lua_State* L, const std::tuple<T...>& values, const TLuaFunction& function) {
    return std::apply(
        [&](const T&... value) { return (LuaResult<T>::Push(L, value, function) + ... + 0); },
        values);
  }
};

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Self = void;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
  using Result = R;
  using Self = C;
  using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};

template <class T>
using Bare = std::remove_cvref_t<T>;

// Runs `body`; what it throws becomes a Lua error (see the file's comment).
// The error is raised after the handler has ended, so that no C++
// exception is alive while Lua's own unwinds the frames.
template <class Body>
int Guarded(lua_State* L, Body&& body) {
  std::string message;
  try {
    return body();
  } catch (void*) {
    throw;  // Lua's own error, raised inside: it unwinds as it is
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    TLuaState::Of(L).HoldEnd(std::current_exception());
    message = "the program ends";
  }
  lua_pushlstring(L, message.data(), message.size());
  return lua_error(L);
}

inline const TLuaFunction& FunctionOf(lua_State* L) {
  return *static_cast<const TLuaFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <auto F, class... A, size_t... I>
int CallFree(lua_State* L, const TLuaFunction& function, std::index_sequence<I...>) {
  using R = typename Signature<decltype(F)>::Result;
  std::tuple<decltype(LuaArg<Bare<A>>::Get(L, 1, function.params[0]))...> held{
      LuaArg<Bare<A>>::Get(L, static_cast<int>(I) + 1, function.params[I])...};
  if constexpr (std::is_void_v<R>) {
    std::apply(F, held);
    return 0;
  } else {
    return LuaResult<Bare<R>>::Push(L, std::apply(F, held), function);
  }
}

template <auto F, class C, class... A, size_t... I>
int CallMember(lua_State* L, const TLuaFunction& function, std::index_sequence<I...>) {
  using R = typename Signature<decltype(F)>::Result;
  const std::shared_ptr<C> self =
      std::static_pointer_cast<C>(CheckObject(L, 1, TypeFor<C>(L), false));
  std::tuple<decltype(LuaArg<Bare<A>>::Get(L, 1, function.params[0]))...> held{
      LuaArg<Bare<A>>::Get(L, static_cast<int>(I) + 2, function.params[I])...};
  auto call = [&](auto&&... arguments) -> decltype(auto) { return ((*self).*F)(arguments...); };
  if constexpr (std::is_void_v<R>) {
    std::apply(call, held);
    return 0;
  } else {
    return LuaResult<Bare<R>>::Push(L, std::apply(call, held), function);
  }
}

// Runs a binding's body as Guarded does: one function for every binding, so
// that each binding's own code is only its conversions and its call.
int GuardedCall(lua_State* L, int (*body)(lua_State*, const TLuaFunction&));

template <auto F, bool Drop, class Args>
struct Caller;
template <auto F, bool Drop, class... A>
struct Caller<F, Drop, std::tuple<A...>> {
  static int Call(lua_State* L) { return GuardedCall(L, &Body); }
  static int Body(lua_State* L, const TLuaFunction& function) {
    if constexpr (std::is_void_v<typename Signature<decltype(F)>::Self>) {
      const int results = CallFree<F, A...>(L, function, std::index_sequence_for<A...>{});
      return Drop ? 0 : results;
    } else {
      const int results = CallMember<F, typename Signature<decltype(F)>::Self, A...>(
          L, function, std::index_sequence_for<A...>{});
      return Drop ? 0 : results;
    }
  }
};

// A wait's call with its arguments taken, made by its binding and run by the
// state once the script has yielded (TLuaState::YieldForWait): it waits
// and pushes the results.
template <auto F, class Held>
struct TWaitingCall {
  Held held;
  const TLuaFunction* function;
  int operator()(TLuaThread thread) {
    using R = typename Signature<decltype(F)>::Result;
    if constexpr (std::is_void_v<R>) {
      std::apply(F, held);
      return 0;
    } else {
      return LuaResult<Bare<R>>::Push(thread.L, std::apply(F, held), *function);
    }
  }
};

// The binding of a free function that waits: its arguments checked and
// taken as the other bindings take them, the call itself left to the state.
template <auto F, class Args>
struct WaitingCaller;
template <auto F, class... A>
struct WaitingCaller<F, std::tuple<A...>> {
  static int Call(lua_State* L) { return GuardedCall(L, &Body); }
  static int Body(lua_State* L, const TLuaFunction& function) {
    return Defer(L, function, std::index_sequence_for<A...>{});
  }
  template <size_t... I>
  static int Defer(lua_State* L, const TLuaFunction& function, std::index_sequence<I...>) {
    using Held =
        std::tuple<std::decay_t<decltype(LuaArg<Bare<A>>::Get(L, 1, function.params[0]))>...>;
    TWaitingCall<F, Held> call{
        Held{LuaArg<Bare<A>>::Get(L, static_cast<int>(I) + 1, function.params[I])...}, &function};
    return TLuaState::Of(L).YieldForWait(L, function.name.c_str(), std::move(call));
  }
};

template <class R>
void DescribeResults(const TTypeRegistry& registry, std::vector<std::string>& results) {
  if constexpr (std::is_void_v<R>) {
  } else if constexpr (requires { LuaResult<R>::LuaTypeName(registry); }) {
    results.push_back(LuaResult<R>::LuaTypeName(registry));
  } else {
    [&]<class... T>(std::type_identity<std::tuple<T...>>) {
      (results.push_back(LuaResult<T>::LuaTypeName(registry)), ...);
    }(std::type_identity<R>{});
  }
}

// A C++ function that answers yes or no with an int, as a Lua function that
// answers with a boolean (in Lua, 0 is true): AddFunction<&Boolean<&IsKeyDown>::Call>.
template <auto F, class Args = typename Signature<decltype(F)>::Args>
struct Boolean;
template <auto F, class... A>
struct Boolean<F, std::tuple<A...>> {
  static bool Call(A... arguments) { return F(arguments...) != 0; }
};

// Parses "x, y, frame=0, font?" into parameters (their types come from C++).
std::vector<TLuaParam> ParseParams(std::string_view names, size_t count,
                                   const std::string& function);

// Gives defaults named by a constant ("format=PixelFormatRGBA8888") the
// constant's value; the constant is registered first.
void ResolveNamedDefaults(const TTypeRegistry& registry, TLuaFunction& function);

// The Lua types of a signature's parameters and results, in a function of
// its own (one for each signature, shared by the bindings that have it).
template <bool Drop, class R, class... A>
void DescribeTypes(const TTypeRegistry& registry, TLuaFunction& function) {
  size_t i = 0;
  ((function.params.at(i++).type = LuaArg<Bare<A>>::LuaTypeName(registry)), ...);
  if constexpr (!Drop) DescribeResults<Bare<R>>(registry, function.results);
}

// What a binding's C++ signature gives its registration, made when the
// program is compiled: its Lua function, its number of parameters and the
// function that names their types. The registration itself is out of line
// (AddBound), so that each binding adds only this constant to the program.
struct TBinding {
  int (*call)(lua_State*);
  size_t arity;
  void (*describeTypes)(const TTypeRegistry&, TLuaFunction&);
};

template <auto F, bool Drop, class Args = typename Signature<decltype(F)>::Args>
struct BindingOf;
template <auto F, bool Drop, class... A>
struct BindingOf<F, Drop, std::tuple<A...>> {
  static constexpr TBinding value{
      &Caller<F, Drop, std::tuple<A...>>::Call, sizeof...(A),
      &DescribeTypes<Drop, typename Signature<decltype(F)>::Result, A...>};
};

template <auto F, class Args = typename Signature<decltype(F)>::Args>
struct WaitingBindingOf;
template <auto F, class... A>
struct WaitingBindingOf<F, std::tuple<A...>> {
  static constexpr TBinding value{
      &WaitingCaller<F, std::tuple<A...>>::Call, sizeof...(A),
      &DescribeTypes<false, typename Signature<decltype(F)>::Result, A...>};
};

enum class TBoundAs {
  Function,      // a global function
  TypeFunction,  // a function of a type's table
  Method,        // a member function of the type's class
  SelfFirst,     // a method written as a function of the object and the rest
};

// Registers a binding: its parameters parsed from `params`, their defaults
// resolved and their types named, as `as` says (`type`: the type it belongs
// to, null for a global function).
void AddBound(TTypeRegistry& registry, TLuaType* type, TBoundAs as, const TBinding& binding,
              const char* name, const char* params, const char* description,
              std::string (*reason)());

}  // namespace lua_binding

// Registration, in the bindings' files (lua/bindings/):
//   AddFunction<&DrawRect>(registry, "DrawRect", "x, y, width, height", "Draws a rectangle ...");
//   AddMethod<&TPixmap::ReadPixel>(registry, pixmap, "ReadPixel", "x, y", "...");
// A function that takes or gives what Lua has no type for (out-parameters,
// pointers) is bound through a small function in Lua's terms.
template <auto F>
void AddFunction(TTypeRegistry& registry, const char* name, const char* params,
                 const char* description, std::string (*reason)() = nullptr) {
  lua_binding::AddBound(registry, nullptr, lua_binding::TBoundAs::Function,
                        lua_binding::BindingOf<F, false>::value, name, params, description, reason);
}

// A function that waits (a present, a delay, a wait for input): it waits
// outside the script, which yields for it (lua/lua_state.h).
template <auto F>
void AddWaitingFunction(TTypeRegistry& registry, const char* name, const char* params,
                        const char* description, std::string (*reason)() = nullptr) {
  static_assert(std::is_void_v<typename lua_binding::Signature<decltype(F)>::Self>);
  lua_binding::AddBound(registry, nullptr, lua_binding::TBoundAs::Function,
                        lua_binding::WaitingBindingOf<F>::value, name, params, description, reason);
}

// A function whose C++ result (a status that is always 0) Lua does not get.
template <auto F>
void AddProcedure(TTypeRegistry& registry, const char* name, const char* params,
                  const char* description) {
  lua_binding::AddBound(registry, nullptr, lua_binding::TBoundAs::Function,
                        lua_binding::BindingOf<F, true>::value, name, params, description, nullptr);
}

// A function written against Lua's C API itself, its parameters typed in
// `params` ("name: string, value?: any") and its results in `results`.
TLuaFunction RawFunction(const std::string& name, std::string_view params,
                         std::vector<std::string> results, const std::string& description,
                         int (*call)(lua_State*), bool method = false);

// A function of a type's table (pixmap.Create), not called on an object.
template <auto F>
void AddTypeFunction(TTypeRegistry& registry, TLuaType& type, const char* name, const char* params,
                     const char* description, std::string (*reason)() = nullptr) {
  lua_binding::AddBound(registry, &type, lua_binding::TBoundAs::TypeFunction,
                        lua_binding::BindingOf<F, false>::value, name, params, description, reason);
}

// A method: a member function of the type's C++ class, or a function whose
// first parameter is the object (which keeps "self" as its first parameter).
template <auto F>
void AddMethod(TTypeRegistry& registry, TLuaType& type, const char* name, const char* params,
               const char* description, std::string (*reason)() = nullptr) {
  constexpr bool selfFirst = std::is_void_v<typename lua_binding::Signature<decltype(F)>::Self>;
  lua_binding::AddBound(
      registry, &type, selfFirst ? lua_binding::TBoundAs::SelfFirst : lua_binding::TBoundAs::Method,
      lua_binding::BindingOf<F, false>::value, name, params, description, reason);
}

template <class T, class Parent = void>
TLuaType& AddType(TTypeRegistry& registry, const char* name, const char* cppName,
                  const char* description) {
  static_assert(std::is_base_of_v<TObject, T>);
  const TLuaType* parent = nullptr;
  if constexpr (!std::is_void_v<Parent>) {
    static_assert(std::is_base_of_v<Parent, T>);
    parent = registry.FindType(std::type_index(typeid(Parent)));
    if (!parent) throw RuntimeError(std::string("Lua type ") + name + ": its parent comes first");
  }
  return registry.AddType(
      name, cppName, parent, description, std::type_index(typeid(T)),
      [](const TObject& object) { return dynamic_cast<const T*>(&object) != nullptr; });
}

}  // namespace engine
