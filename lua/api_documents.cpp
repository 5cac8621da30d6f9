// The reference and the annotations, written from the registry in its own
// order (the order of the manual), so that a change to a binding shows in
// them as a change of a line or two.
#include "lua/api_documents.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lua/type_registry.h"

namespace engine {

namespace {

std::vector<const TLuaParam*> ShownParams(const TLuaFunction& function) {
  std::vector<const TLuaParam*> params;
  for (const TLuaParam& param : function.params) {
    if (function.method && &param == &function.params.front() && param.name == "self") continue;
    params.push_back(&param);
  }
  return params;
}

// The results as Lua sees them: a function that gives null and a reason
// gives nil and a string.
std::vector<std::string> ShownResults(const TLuaFunction& function) {
  std::vector<std::string> results = function.results;
  if (function.reason) results.push_back("string?");
  return results;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.14g", value);
  return text;
}

std::string Signature(const TLuaFunction& function, const std::string& prefix) {
  std::string text = "`" + prefix + function.name + "(";
  bool first = true;
  for (const TLuaParam* param : ShownParams(function)) {
    if (!first) text += ", ";
    first = false;
    text += param->name;
    if (param->optional) text += param->defaultText.empty() ? "?" : "=" + param->defaultText;
  }
  text += ")";
  const std::vector<std::string> results = ShownResults(function);
  if (!results.empty()) {
    text += " → ";
    for (size_t i = 0; i < results.size(); ++i) text += (i ? ", " : "") + results[i];
  }
  return text + "`";
}

std::string ParamTypes(const TLuaFunction& function) {
  std::string text;
  for (const TLuaParam* param : ShownParams(function)) {
    text += text.empty() ? "" : ", ";
    text += param->name + ": " + param->type;
  }
  return text;
}

void ReferenceEntry(std::string& out, const TLuaFunction& function, const std::string& prefix) {
  out += "- " + Signature(function, prefix) + " — " + function.description;
  const std::string types = ParamTypes(function);
  if (!types.empty()) out += " *(" + types + ")*";
  out += "\n";
}

void AnnotationEntry(std::string& out, const TLuaFunction& function, const std::string& owner,
                     char joint) {
  out += "\n---" + function.description + "\n";
  std::string names;
  for (const TLuaParam* param : ShownParams(function)) {
    out += "---@param " + param->name + (param->optional ? "?" : "") + " " + param->type + "\n";
    names += (names.empty() ? "" : ", ") + param->name;
  }
  for (const std::string& result : ShownResults(function)) out += "---@return " + result + "\n";
  out += "function " + owner + (owner.empty() ? "" : std::string(1, joint)) + function.name + "(" +
         names + ") end\n";
}

}  // namespace

std::string LuaReference(const TTypeRegistry& registry) {
  std::string out =
      "# The engine in Lua: a reference\n\n"
      "Every function, type and constant a Lua game gets, as the engine's type registry has them "
      "(the\n"
      "manual, docs/engine.md, says how they work together). Written by `lua-api` from "
      "the\n"
      "registry; a test holds this file to it, so it is never edited by hand. Parameters shown as\n"
      "`name=value` may be left out and take that value; `name?` may be nil. A result `T?` is nil\n"
      "where the engine gives none, and a last `string?` is then the reason.\n\n"
      "## Functions\n\n";
  for (const TLuaFunction& function : registry.functions()) ReferenceEntry(out, function, "");
  out += "\n## Types\n";
  for (const auto& type : registry.types()) {
    out += "\n### " + type->name + (type->parent ? " (" + type->parent->name + ")" : "") + "\n\n";
    out += type->description + " In C++: `" + type->cppName + "`.\n";
    if (!type->properties.empty()) {
      out += "\nProperties:\n";
      for (const TLuaProperty& property : type->properties) {
        out += "- `" + property.name + "`: " + property.type + " — " + property.description + "\n";
      }
    }
    if (!type->functions.empty()) {
      out += "\nFunctions:\n";
      for (const TLuaFunction& function : type->functions)
        ReferenceEntry(out, function, type->name + ".");
    }
    if (!type->methods.empty()) {
      out += "\nMethods:\n";
      for (const TLuaFunction& method : type->methods)
        ReferenceEntry(out, method, type->name + ":");
    }
  }
  out += "\n## Constants\n\n| name | value | |\n|---|---|---|\n";
  for (const TLuaConstant& constant : registry.constants()) {
    out += "| `" + constant.name + "` | " + Number(constant.value) + " | " + constant.description +
           " |\n";
  }
  return out;
}

std::string LuaAnnotations(const TTypeRegistry& registry) {
  std::string out =
      "---@meta\n"
      "-- The engine's functions, types and constants for editors that read lua-language-server's\n"
      "-- annotations. Written by lua-api from the engine's type registry: do not edit.\n";
  for (const auto& type : registry.types()) {
    out += "\n---" + type->description + "\n";
    out += "---@class " + type->name + (type->parent ? " : " + type->parent->name : "") + "\n";
    for (const TLuaProperty& property : type->properties) {
      out += "---@field " + property.name + " " + property.type + " " + property.description + "\n";
    }
    // A type with functions of its own is a global table (pixmap.Create).
    out += (type->functions.empty() ? "local " : "") + type->name + " = {}\n";
    for (const TLuaFunction& function : type->functions)
      AnnotationEntry(out, function, type->name, '.');
    for (const TLuaFunction& method : type->methods) AnnotationEntry(out, method, type->name, ':');
  }
  for (const TLuaFunction& function : registry.functions()) AnnotationEntry(out, function, "", ' ');
  out += "\n";
  for (const TLuaConstant& constant : registry.constants()) {
    out +=
        "---" + constant.description + "\n" + constant.name + " = " + Number(constant.value) + "\n";
  }
  return out;
}

}  // namespace engine
