// The committed Lua API reference and editor annotations are what the type
// registry gives: a binding changed without them fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lua/api_documents.h"
#include "lua/type_registry.h"

namespace engine {
namespace {

// Reads in binary so line endings are compared byte for byte; a file that cannot be opened streams
// nothing, so the result is empty and the comparison below fails instead of throwing.
std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(CLIMBER_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LuaApiFiles, AreWhatTheRegistryGives) {
  const TTypeRegistry& registry = TTypeRegistry::Engine();
  const std::pair<const char*, std::string> files[] = {
      {"docs/lua-api.md", LuaReference(registry)},
      {"lua/annotations/engine.lua", LuaAnnotations(registry)}};
  // Each committed file must equal its generated text exactly, down to the last byte, so any
  // change to a binding that alters the generated output fails here until both files are
  // rewritten.
  for (const auto& [path, generated] : files) {
    EXPECT_TRUE(ReadSource(path) == generated)
        << path << " is not what the registry gives: run build/ci/tools/lua-api docs/lua-api.md "
        << "lua/annotations/engine.lua in the source tree";
  }
}

// The exact comparison above would still pass if the generators dropped a member from their output
// and the committed files were regenerated to match, so this checks each registered function,
// type, method and constant against the text form each output gives it.
TEST(LuaApiFiles, NameEveryFunctionTypeAndConstant) {
  const TTypeRegistry& registry = TTypeRegistry::Engine();
  const std::string reference = LuaReference(registry), annotations = LuaAnnotations(registry);
  for (const TLuaFunction& function : registry.functions()) {
    EXPECT_NE(reference.find("- `" + function.name + "("), std::string::npos) << function.name;
    EXPECT_NE(annotations.find("function " + function.name + "("), std::string::npos)
        << function.name;
  }
  for (const auto& type : registry.types()) {
    EXPECT_NE(reference.find("### " + type->name), std::string::npos) << type->name;
    EXPECT_NE(annotations.find("---@class " + type->name), std::string::npos) << type->name;
    for (const TLuaFunction& method : type->methods) {
      EXPECT_NE(annotations.find("function " + type->name + ":" + method.name + "("),
                std::string::npos)
          << method.name;
    }
  }
  for (const TLuaConstant& constant : registry.constants()) {
    // The leading newline ties the constant's name to the start of a line, so a longer name ending
    // in the same letters, or the name appearing mid-line, does not count as a match.
    EXPECT_NE(annotations.find("\n" + constant.name + " = "), std::string::npos) << constant.name;
  }
}

}  // namespace
}  // namespace engine
