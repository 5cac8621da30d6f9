// TTypeRegistry: every type, function and constant the engine shows to Lua,
// registered once in C++ with its name, parent, members and a line that
// says what it is. It can be asked at run time (from C++, and from Lua
// through TypeInfo and TypeOf), and it is the one source of the Lua
// bindings, the API reference (docs/lua-api.md) and the editor annotations
// (lua/annotations/engine.lua).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "base/object.h"

struct lua_State;

namespace engine {

// A parameter: its name and its Lua type ("number", "integer", "string",
// "boolean", "function", "table", or a registered type's name); optional
// ones may be left out (or nil) and take their default.
struct TLuaParam {
  std::string name;
  std::string type;
  bool optional = false;
  double byDefault = 0;     // an optional number's value when left out
  std::string defaultText;  // how the reference shows it ("" for nil)
};

struct TLuaFunction {
  std::string name;
  std::string description;
  std::vector<TLuaParam> params;
  std::vector<std::string> results;  // Lua types, a result each; "T?" may be nil
  int (*call)(lua_State*) = nullptr;
  // For a function that gives null and a reason: the reason (it is nil's
  // companion in Lua: `nil, reason`).
  std::string (*reason)() = nullptr;
  bool method = false;  // called as object:Name(...), the object first
};

struct TLuaProperty {
  std::string name;
  std::string type;
  std::string description;
  int (*get)(lua_State*) = nullptr;  // called with the object, gives the value
};

struct TLuaConstant {
  std::string name;
  double value = 0;
  std::string description;
};

struct TLuaType {
  std::string name;     // as Lua names it: "image"
  std::string cppName;  // as C++ names it: "TImage"
  std::string description;
  const TLuaType* parent = nullptr;
  std::vector<TLuaFunction> methods;     // its own, not its parents'
  std::vector<TLuaFunction> functions;   // in the type's table: pixmap.Create(...)
  std::vector<TLuaProperty> properties;  // read as object.name
  // Whether an object is of this type (a dynamic cast to its C++ class).
  bool (*holds)(const TObject&) = nullptr;

  bool IsA(const TLuaType& other) const;
  // This type's methods and its parents', nearest first.
  const TLuaFunction* FindMethod(const std::string& wanted) const;
  const TLuaProperty* FindProperty(const std::string& wanted) const;
};

class TTypeRegistry {
public:
  TTypeRegistry();
  ~TTypeRegistry();

  // The engine's registry: every type, function and constant of the manual.
  static const TTypeRegistry& Engine();

  // (C strings, as the registrations' literals are: a call that makes
  // no strings is small, and the registrations are many.)
  TLuaType& AddType(const char* name, const char* cppName, const TLuaType* parent,
                    const char* description, std::type_index cppType,
                    bool (*holds)(const TObject&));
  void AddFunction(TLuaFunction function) { functions_.push_back(std::move(function)); }
  void AddConstant(TLuaConstant constant) { constants_.push_back(std::move(constant)); }

  const TLuaType* FindType(const std::string& name) const;
  // The registered type of a C++ class, by its typeid.
  const TLuaType* FindType(std::type_index cppType) const;
  // The most derived registered type that holds `object`.
  const TLuaType* TypeOf(const TObject& object, const TLuaType& atLeast) const;
  const TLuaFunction* FindFunction(const std::string& name) const;
  const TLuaConstant* FindConstant(const std::string& name) const;

  // In the order they were registered.
  const std::vector<std::unique_ptr<TLuaType>>& types() const { return types_; }
  const std::vector<TLuaFunction>& functions() const { return functions_; }
  const std::vector<TLuaConstant>& constants() const { return constants_; }

private:
  std::vector<std::unique_ptr<TLuaType>> types_;
  std::map<std::string, TLuaType*> byName_;
  std::map<std::type_index, TLuaType*> byCppType_;
  std::vector<TLuaFunction> functions_;
  std::vector<TLuaConstant> constants_;
};

}  // namespace engine
