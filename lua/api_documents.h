// The documents made from the type registry: the API reference in Markdown
// (docs/lua-api.md) and the annotations lua-language-server reads
// (lua/annotations/engine.lua, shipped with the package). tools/lua_api.cpp
// writes them; a test holds the committed ones to what the registry gives.
#pragma once

#include <string>

namespace engine {

class TTypeRegistry;

std::string LuaReference(const TTypeRegistry& registry);
std::string LuaAnnotations(const TTypeRegistry& registry);

}  // namespace engine
