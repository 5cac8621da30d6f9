// The root of every engine object in Lua, its release, and the type
// registry asked from Lua (TypeInfo, TypeNames, TypeOf, IsA).
#include "base/object.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

namespace {

// Release is a raw Lua C function. It returns no results, and a first argument that
// ReleaseObjectAt cannot release raises a Lua argument error through luaL_argerror instead.
int Release(lua_State* L) {
  if (!ReleaseObjectAt(L, 1)) luaL_argerror(L, 1, "object expected");
  return 0;
}

// Pushes one table with name, description, params and results for a function; four hash slots are
// reserved for them. It leaves that table on top of the stack for the caller to store.
void PushFunctionInfo(lua_State* L, const TLuaFunction& function) {
  lua_createtable(L, 0, 4);
  lua_pushstring(L, function.name.c_str());
  lua_setfield(L, -2, "name");
  lua_pushstring(L, function.description.c_str());
  lua_setfield(L, -2, "description");
  std::vector<std::string> params;
  for (const TLuaParam& param : function.params) {
    // For methods the self parameter is left out, so params lists only the arguments written after
    // the colon in a call.
    if (function.method && param.name == "self") continue;
    params.push_back(param.name);
  }
  // PushStrings leaves one value on the stack, which lua_setfield then stores in the table just
  // below it.
  PushStrings(L, params);
  lua_setfield(L, -2, "params");
  PushStrings(L, function.results);
  lua_setfield(L, -2, "results");
}

// TypeInfo(name): a table of the type's name, parent's name, description,
// methods (its own and inherited, each a table of name, description, params
// and results, in a table by name) and properties.
int TypeInfo(lua_State* L) {
  // luaL_checkstring raises an error for a missing or non-string name, while a name the registry
  // does not know gives nil.
  const TLuaType* type = lua_binding::RegistryOf(L).FindType(luaL_checkstring(L, 1));
  if (!type) {
    lua_pushnil(L);
    return 1;
  }
  // Six slots are reserved for the fields set below. The parent field is set only when the type
  // has a parent, so it is absent for the root.
  lua_createtable(L, 0, 6);
  lua_pushstring(L, type->name.c_str());
  lua_setfield(L, -2, "name");
  if (type->parent) {
    lua_pushstring(L, type->parent->name.c_str());
    lua_setfield(L, -2, "parent");
  }
  lua_pushstring(L, type->description.c_str());
  lua_setfield(L, -2, "description");
  lua_newtable(L);
  // Walks from the type up through its parents. Because a name already in the table is skipped,
  // the nearest definition wins: a child's method is entered before any ancestor's method of the
  // same name.
  for (const TLuaType* t = type; t; t = t->parent) {
    for (const TLuaFunction& method : t->methods) {
      lua_getfield(L, -1, method.name.c_str());
      const bool known = !lua_isnil(L, -1);
      lua_pop(L, 1);
      if (known) continue;  // overridden nearer
      PushFunctionInfo(L, method);
      lua_setfield(L, -2, method.name.c_str());
    }
  }
  lua_setfield(L, -2, "methods");
  lua_newtable(L);
  // Functions are listed for this type only; unlike methods and properties, they are not gathered
  // from parents.
  for (const TLuaFunction& function : type->functions) {
    PushFunctionInfo(L, function);
    lua_setfield(L, -2, function.name.c_str());
  }
  lua_setfield(L, -2, "functions");
  lua_newtable(L);
  for (const TLuaType* t = type; t; t = t->parent) {
    for (const TLuaProperty& property : t->properties) {
      // Each property is recorded by name, with its type string (such as "integer") as the value.
      lua_pushstring(L, property.type.c_str());
      lua_setfield(L, -2, property.name.c_str());
    }
  }
  lua_setfield(L, -2, "properties");
  return 1;
}

int TypeNames(lua_State* L) {
  std::vector<std::string> names;
  // Names are collected in the order that the registry's types() returns them.
  for (const auto& type : lua_binding::RegistryOf(L).types()) names.push_back(type->name);
  PushStrings(L, names);
  return 1;
}

// TypeOf(value): an engine object's type name, else Lua's type() of it.
int TypeOf(lua_State* L) {
  // luaL_checkany rejects a call with no argument, but an explicit nil is accepted and reported as
  // "nil".
  luaL_checkany(L, 1);
  const TLuaType* type = LuaTypeAt(L, 1);
  // Values that are not engine objects fall back to luaL_typename, giving names such as "number"
  // or "table".
  lua_pushstring(L, type ? type->name.c_str() : luaL_typename(L, 1));
  return 1;
}

int IsA(lua_State* L) {
  const TLuaType* type = LuaTypeAt(L, 1);
  // Only the name is checked: a value that is not an engine object, or a name with no registered
  // type, gives false rather than an error.
  const TLuaType* other = lua_binding::RegistryOf(L).FindType(luaL_checkstring(L, 2));
  lua_pushboolean(L, type && other && type->IsA(*other));
  return 1;
}

}  // namespace

// Registers the root object type with no parent, so every other type registered with TObject as
// its parent derives from it. The root's release method and the four registry queries are added as
// raw Lua C functions, which read and push the stack themselves instead of going through
// AddFunction.
void RegisterObjectBindings(TTypeRegistry& registry) {
  TLuaType& object =
      AddType<TObject>(registry, "object", "TObject",
                       "An engine object, held by Lua until it is collected or released.");
  // Because release is a method of the root type, every engine type inherits it, and TypeInfo
  // lists it for each of them.
  object.methods.push_back(
      RawFunction("release", "self: object", {},
                  "Drops Lua's hold on the object now, not when it is collected; using it "
                  "again is an error.",
                  Release, true));
  registry.AddFunction(
      RawFunction("TypeInfo", "name: string", {"table?"},
                  "The registered type of that name: its name, parent, description, methods, "
                  "functions and properties; nil when there is none.",
                  TypeInfo));
  registry.AddFunction(
      RawFunction("TypeNames", "", {"string[]"},
                  "The names of every registered type, parents before their children.", TypeNames));
  registry.AddFunction(RawFunction(
      "TypeOf", "value: any", {"string"},
      "An engine object's type name (\"image\"); for any other value, Lua's type.", TypeOf));
  registry.AddFunction(
      RawFunction("IsA", "value: any, name: string", {"boolean"},
                  "Whether the value is an engine object of the named type or one derived from "
                  "it.",
                  IsA));
}

}  // namespace engine
