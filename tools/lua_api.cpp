// lua-api: writes the Lua API reference and the editor annotations
// from the engine's type registry.
//   lua-api <reference.md> <annotations.lua>
// (docs/lua-api.md and lua/annotations/engine.lua in the source tree.)
#include <cstdio>
#include <fstream>
#include <string>

#include "lua/api_documents.h"
#include "lua/type_registry.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lua-api <reference.md> <annotations.lua>\n");
    return 2;
  }
  const engine::TTypeRegistry& registry = engine::TTypeRegistry::Engine();
  for (const auto& [path, text] : {std::pair{argv[1], engine::LuaReference(registry)},
                                   std::pair{argv[2], engine::LuaAnnotations(registry)}}) {
    if (!Write(path, text)) {
      std::fprintf(stderr, "lua-api: cannot write %s\n", path);
      return 1;
    }
  }
  return 0;
}
