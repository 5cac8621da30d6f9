// Engine objects as userdata (one per object, in a weak table by the
// object's address), their metatables, and the registry's functions,
// types and constants as globals.
#include "lua/bridge.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <new>

namespace engine {

namespace {

// The block of an engine object's userdata. The mark tells it from other
// userdata of the same size.
struct TLuaProxy {
  static constexpr uint32_t kMark = 0x436C6D62;
  uint32_t mark = kMark;
  const TLuaType* type = nullptr;
  ObjectRef object;
};

// Full userdata of another size, or one whose first field is not the mark, gives null, and so does
// anything that is not full userdata; callers take null as "not an engine object".
TLuaProxy* ProxyAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(TLuaProxy))
    return nullptr;
  auto* proxy = static_cast<TLuaProxy*>(lua_touserdata(L, index));
  return proxy->mark == TLuaProxy::kMark ? proxy : nullptr;
}

// The function's address becomes upvalue 1, which FunctionOf reads back. The TLuaFunction must
// therefore stay at that address for as long as the state can call it.
void PushFunction(lua_State* L, const TLuaFunction& function) {
  lua_pushlightuserdata(L, const_cast<TLuaFunction*>(&function));
  lua_pushcclosure(L, function.call, 1);
}

// Lua frees only the raw block, so the destructor of the object built by placement new is run
// here. That is what drops the ObjectRef.
int CollectProxy(lua_State* L) {
  if (TLuaProxy* proxy = ProxyAt(L, 1)) proxy->~TLuaProxy();
  return 0;
}

int NameProxy(lua_State* L) {
  const TLuaProxy* proxy = ProxyAt(L, 1);
  // The "(released)" form appears once ReleaseObjectAt has reset the reference.
  lua_pushfstring(L, proxy->object ? "%s: %d" : "%s: %d (released)", proxy->type->name.c_str(),
                  climber_lua_serial(L, 1));
  return 1;
}

// __index of a type with properties: its methods, then its properties.
int IndexWithProperties(lua_State* L) {
  // The first upvalue is the methods table. A raw lookup there comes first, so a method hides a
  // property of the same name.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return 1;
  const auto* type = static_cast<const TLuaType*>(lua_touserdata(L, lua_upvalueindex(2)));
  // A key that is not a string returns the nil already on the stack.
  if (lua_type(L, 2) != LUA_TSTRING) return 1;
  const TLuaProperty* property = type->FindProperty(lua_tostring(L, 2));
  if (!property) return 1;
  // Only the object is left on the stack, at index 1, before the getter runs; the getter's return
  // value is the result count.
  lua_settop(L, 1);
  return property->get(L);
}

bool HasProperties(const TLuaType& type) {
  // A type counts as having properties if it or any of its ancestors has one.
  for (const TLuaType* t = &type; t; t = t->parent) {
    if (!t->properties.empty()) return true;
  }
  return false;
}

void MakeMetatable(lua_State* L, const TLuaType& type, TLuaBridgeRefs& refs) {
  lua_createtable(L, 0, 5);
  // The methods, the type's own over its parents'.
  lua_newtable(L);
  std::vector<const TLuaType*> chain;
  // The chain is ordered root first, so a derived type's methods are set last and overwrite
  // same-named ones. For example, if parent A and child B both have Draw, B's Draw is the one that
  // stays.
  for (const TLuaType* t = &type; t; t = t->parent) chain.insert(chain.begin(), t);
  for (const TLuaType* t : chain) {
    for (const TLuaFunction& method : t->methods) {
      PushFunction(L, method);
      lua_setfield(L, -2, method.name.c_str());
    }
  }
  // With properties, the methods table becomes upvalue 1 of the __index closure. Without them, the
  // table itself is __index.
  if (HasProperties(type)) {
    lua_pushlightuserdata(L, const_cast<TLuaType*>(&type));
    lua_pushcclosure(L, IndexWithProperties, 2);
  }
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, CollectProxy);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, NameProxy);
  lua_setfield(L, -2, "__tostring");
  // getmetatable gives the type's name, and setmetatable is refused.
  lua_pushstring(L, type.name.c_str());
  lua_setfield(L, -2, "__metatable");
  // luaL_ref pops the metatable, so the stack ends as it began.
  refs.metatables[&type] = luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

void PushStrings(lua_State* L, const std::vector<std::string>& strings) {
  lua_createtable(L, static_cast<int>(strings.size()), 0);
  for (size_t i = 0; i < strings.size(); ++i) {
    // The length is passed explicitly, so embedded zero bytes are kept; entries are indexed 1 to
    // n.
    lua_pushlstring(L, strings[i].data(), strings[i].size());
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
}

int32_t WrappedInt(lua_Number n) {
  // NaN fails the comparison, and because it is neither above nor below 0 it gives 0. Magnitudes
  // of 9.2e18 or more saturate.
  if (!(std::fabs(n) < 9.2e18)) return n > 0 ? INT32_MAX : n < 0 ? INT32_MIN : 0;
  // The value is truncated to 64 bits and only its low 32 bits are kept. For example, 4282433791
  // (0xFF40C0FF) gives -12533505, which has the same bits, and -1.7 gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n)));
}

void OpenEngine(lua_State* L, const TTypeRegistry& registry) {
  TLuaBridgeRefs& refs = TLuaState::Of(L).bridge();
  refs.registry = &registry;
  // The userdata of each object, weakly: an object Lua no longer refers to
  // leaves it.
  lua_newtable(L);
  // The table has weak values. A userdata with no other reference from Lua can be collected, and
  // its __gc then drops the engine reference.
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  refs.proxies = luaL_ref(L, LUA_REGISTRYINDEX);

  for (const auto& type : registry.types()) {
    MakeMetatable(L, *type, refs);
    // Every type gets a metatable, but only types with functions get a global table.
    if (type->functions.empty()) continue;
    lua_newtable(L);
    for (const TLuaFunction& function : type->functions) {
      PushFunction(L, function);
      lua_setfield(L, -2, function.name.c_str());
    }
    // Globals are set in this order: type tables, then functions, then constants. A later name
    // overwrites an earlier global of the same name.
    lua_setglobal(L, type->name.c_str());
  }
  for (const TLuaFunction& function : registry.functions()) {
    PushFunction(L, function);
    lua_setglobal(L, function.name.c_str());
  }
  for (const TLuaConstant& constant : registry.constants()) {
    lua_pushnumber(L, constant.value);
    lua_setglobal(L, constant.name.c_str());
  }
}

void PushObject(lua_State* L, const ObjectRef& object, const TLuaType& atLeast) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  TLuaBridgeRefs& refs = TLuaState::Of(L).bridge();
  lua_rawgeti(L, LUA_REGISTRYINDEX, refs.proxies);
  lua_pushlightuserdata(L, object.get());
  lua_rawget(L, -2);
  // On a hit, the existing userdata is returned, and `atLeast` is ignored. Its type was fixed when
  // it was first pushed.
  if (!lua_isnil(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  const TLuaType* type = refs.registry->TypeOf(*object, atLeast);
  void* block = lua_newuserdata(L, sizeof(TLuaProxy));
  // Placement new writes the mark and the default fields into the raw block.
  auto* proxy = new (block) TLuaProxy;
  proxy->type = type;
  proxy->object = object;
  lua_rawgeti(L, LUA_REGISTRYINDEX, refs.metatables.at(type));
  lua_setmetatable(L, -2);
  // The stack holds proxies, userdata. After pushing the key and a copy of the userdata, rawset at
  // -4 stores it into the proxies table, and removing -2 leaves only the userdata.
  lua_pushlightuserdata(L, object.get());
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

const ObjectRef& CheckObject(lua_State* L, int index, const TLuaType& type, bool optional) {
  // A static null gives a reference that can be returned for the optional case.
  static const ObjectRef none;
  const TLuaProxy* proxy = ProxyAt(L, index);
  // A live object of the right type, or of a type derived from it, is accepted before anything
  // else. Only after that can nil satisfy `optional`.
  if (proxy && proxy->object && proxy->type->IsA(type)) return proxy->object;
  if (optional && lua_isnoneornil(L, index)) return none;
  // luaL_argerror raises a Lua error and does not return, so a released object gets its own
  // message.
  if (proxy && !proxy->object) {
    luaL_argerror(L, index,
                  lua_pushfstring(L, "%s expected, got released %s", type.name.c_str(),
                                  proxy->type->name.c_str()));
  }
  const char* got = proxy ? proxy->type->name.c_str() : luaL_typename(L, index);
  luaL_argerror(L, index, lua_pushfstring(L, "%s expected, got %s", type.name.c_str(), got));
  return none;
}

const TLuaType* LuaTypeAt(lua_State* L, int index) {
  const TLuaProxy* proxy = ProxyAt(L, index);
  return proxy ? proxy->type : nullptr;
}

bool ReleaseObjectAt(lua_State* L, int index) {
  TLuaProxy* proxy = ProxyAt(L, index);
  if (!proxy) return false;
  if (proxy->object) {
    // The cache entry is removed while the pointer is still valid. A later PushObject of the same
    // object then builds a fresh userdata instead of finding the released one.
    lua_rawgeti(L, LUA_REGISTRYINDEX, TLuaState::Of(L).bridge().proxies);
    lua_pushlightuserdata(L, proxy->object.get());
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    proxy->object.reset();
  }
  // The result is true also for a proxy that was already released.
  return true;
}

namespace lua_binding {

const TTypeRegistry& RegistryOf(lua_State* L) { return *TLuaState::Of(L).bridge().registry; }

// For example, "x, y, frame=0, font?" gives x and y as required. frame is optional with
// defaultText "0" and byDefault 0, and font is optional with no default text. A part after ':'
// becomes the parameter's type.
std::vector<TLuaParam> ParseParams(std::string_view names, size_t count,
                                   const std::string& function) {
  std::vector<TLuaParam> params;
  while (!names.empty()) {
    const size_t comma = names.find(',');
    std::string_view item = names.substr(0, comma);
    // When there is no comma, the item is the last one and the loop ends.
    names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    TLuaParam param;
    if (const size_t colon = item.find(':'); colon != std::string_view::npos) {
      std::string_view type = item.substr(colon + 1);
      while (!type.empty() && type.front() == ' ') type.remove_prefix(1);
      param.type = std::string(type);
      item = item.substr(0, colon);
    }
    if (const size_t equals = item.find('='); equals != std::string_view::npos) {
      param.optional = true;
      param.defaultText = std::string(item.substr(equals + 1));
      // "true" gives 1. "false", and any constant's name, give 0 from atof until
      // ResolveNamedDefaults replaces the value.
      param.byDefault = param.defaultText == "true" ? 1 : std::atof(param.defaultText.c_str());
      item = item.substr(0, equals);
    } else if (!item.empty() && item.back() == '?') {
      param.optional = true;
      item.remove_suffix(1);
    }
    param.name = std::string(item);
    params.push_back(std::move(param));
  }
  // A count of SIZE_MAX skips the check; RawFunction passes it.
  if (count != SIZE_MAX && params.size() != count) {
    throw RuntimeError("Lua binding of " + function + " names " + std::to_string(params.size()) +
                       " parameters for " + std::to_string(count));
  }
  return params;
}

void ResolveNamedDefaults(const TTypeRegistry& registry, TLuaFunction& function) {
  for (TLuaParam& param : function.params) {
    const std::string& text = param.defaultText;
    // Text starting with a digit, a sign or a dot is taken as already numeric, so only other names
    // are looked up.
    const bool number = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                          text[0] == '-' || text[0] == '+' || text[0] == '.');
    if (text.empty() || number || text == "true" || text == "false") continue;
    const TLuaConstant* constant = registry.FindConstant(text);
    // A default that names no registered constant stops the registration.
    if (!constant) throw RuntimeError("Lua binding of " + function.name + ": no constant " + text);
    param.byDefault = constant->value;
  }
}

int GuardedCall(lua_State* L, int (*body)(lua_State*, const TLuaFunction&)) {
  return Guarded(L, [&] { return body(L, FunctionOf(L)); });
}

void AddBound(TTypeRegistry& registry, TLuaType* type, TBoundAs as, const TBinding& binding,
              const char* name, const char* params, const char* description,
              std::string (*reason)()) {
  TLuaFunction function;
  function.name = std::string(name);
  function.description = std::string(description);
  function.method = as == TBoundAs::Method || as == TBoundAs::SelfFirst;
  std::string names(params);
  // "self" is prepended so that the parsed count matches the binding's arity, which includes the
  // object parameter.
  if (as == TBoundAs::SelfFirst) names = names.empty() ? "self" : "self, " + names;
  function.params = ParseParams(names, binding.arity, function.name);
  ResolveNamedDefaults(registry, function);
  // DescribeTypes writes through params.at(i), so it has to run after ParseParams has made one
  // entry per C++ parameter.
  binding.describeTypes(registry, function);
  function.call = binding.call;
  function.reason = reason;
  if (as == TBoundAs::Function) {
    registry.AddFunction(std::move(function));
  } else if (as == TBoundAs::TypeFunction) {
    type->functions.push_back(std::move(function));
  } else {
    type->methods.push_back(std::move(function));
  }
}

}  // namespace lua_binding

TLuaFunction RawFunction(const std::string& name, std::string_view params,
                         std::vector<std::string> results, const std::string& description,
                         int (*call)(lua_State*), bool method) {
  TLuaFunction function;
  function.name = name;
  // Raw functions get no count check and no resolution of named defaults, and their types stay as
  // written in `params`.
  function.params = lua_binding::ParseParams(params, SIZE_MAX, name);
  function.results = std::move(results);
  function.description = description;
  function.call = call;
  function.method = method;
  return function;
}

}  // namespace engine
