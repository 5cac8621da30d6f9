// The registry's look-ups; the engine's own registry is filled by the
// bindings (lua/bindings/).
#include "lua/type_registry.h"

#include "base/error.h"
#include "lua/bindings/engine_bindings.h"

namespace engine {

// The walk begins at this type itself, so every type is a kind of itself; types are compared by
// address, so only the registry's own objects match.
bool TLuaType::IsA(const TLuaType& other) const {
  for (const TLuaType* type = this; type; type = type->parent) {
    if (type == &other) return true;
  }
  return false;
}

// A type's own methods are searched before each parent's, so a derived type's method hides a
// parent's of the same name.
const TLuaFunction* TLuaType::FindMethod(const std::string& wanted) const {
  for (const TLuaType* type = this; type; type = type->parent) {
    for (const TLuaFunction& method : type->methods) {
      if (method.name == wanted) return &method;
    }
  }
  return nullptr;
}

const TLuaProperty* TLuaType::FindProperty(const std::string& wanted) const {
  for (const TLuaType* type = this; type; type = type->parent) {
    for (const TLuaProperty& property : type->properties) {
      if (property.name == wanted) return &property;
    }
  }
  return nullptr;
}

TTypeRegistry::TTypeRegistry() = default;
TTypeRegistry::~TTypeRegistry() = default;

const TTypeRegistry& TTypeRegistry::Engine() {
  // Built on the first call and never deleted, so pointers into it stay valid until the program
  // exits.
  static const TTypeRegistry* const engine = [] {
    auto* registry = new TTypeRegistry;  // for the whole run: states point into it
    RegisterEngineBindings(*registry);
    return registry;
  }();
  return *engine;
}

TLuaType& TTypeRegistry::AddType(const char* name, const char* cppName, const TLuaType* parent,
                                 const char* description, std::type_index cppType,
                                 bool (*holds)(const TObject&)) {
  // A repeated name or C++ type throws before anything is stored, so the maps never point at a
  // discarded type.
  if (byName_.count(name) || byCppType_.count(cppType))
    throw RuntimeError(std::string("Lua type registered twice: ") + name);
  auto type = std::make_unique<TLuaType>();
  type->name = name;
  type->cppName = cppName;
  type->description = description;
  type->holds = holds;
  type->parent = parent;
  // The unique_ptr keeps the type at one address as types_ grows, so the maps' pointers stay valid
  // after the move.
  TLuaType& added = *type;
  byName_[name] = &added;
  byCppType_.emplace(cppType, &added);
  types_.push_back(std::move(type));
  return added;
}

const TLuaType* TTypeRegistry::FindType(const std::string& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

const TLuaType* TTypeRegistry::FindType(std::type_index cppType) const {
  const auto found = byCppType_.find(cppType);
  return found == byCppType_.end() ? nullptr : found->second;
}

const TLuaType* TTypeRegistry::TypeOf(const TObject& object, const TLuaType& atLeast) const {
  // If no registered type below atLeast holds the object, atLeast itself is returned; a tie in
  // depth keeps the one registered first.
  const TLuaType* best = &atLeast;
  int bestDepth = 0;
  for (const auto& type : types_) {
    if (!type->IsA(atLeast) || !type->holds(object)) continue;
    int depth = 0;
    // Depth counts parent steps up to atLeast: with image under atLeast and pixmap under image,
    // both holding the object, image scores 1 and pixmap 2, so pixmap wins.
    for (const TLuaType* t = type.get(); t != &atLeast; t = t->parent) ++depth;
    if (depth > bestDepth) {
      best = type.get();
      bestDepth = depth;
    }
  }
  return best;
}

const TLuaFunction* TTypeRegistry::FindFunction(const std::string& name) const {
  // A linear search in registration order, so the first function registered under a name is the
  // one found.
  for (const TLuaFunction& function : functions_) {
    if (function.name == name) return &function;
  }
  return nullptr;
}

const TLuaConstant* TTypeRegistry::FindConstant(const std::string& name) const {
  for (const TLuaConstant& constant : constants_) {
    if (constant.name == name) return &constant;
  }
  return nullptr;
}

}  // namespace engine
