// TGameFolder: the files of a Lua game: reading them, and noticing when
// any of its .lua files changes (for reloading).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine {

class TGameFolder {
public:
  explicit TGameFolder(std::string dir);

  const std::string& dir() const { return dir_; }
  // The path of a file of the folder, by its name in it ("lib/grid.lua").
  std::string PathOf(const std::string& name) const;
  // A file's bytes; nothing when it cannot be read (LastIOError says why).
  std::optional<std::string> Read(const std::string& name) const;
  bool Has(const std::string& name) const;

  // Whether a .lua file was added, removed or changed since the last call
  // (the first call only looks).
  bool ScriptsChanged();

private:
  std::map<std::string, int64_t> ScriptTimes() const;

  std::string dir_;
  std::optional<std::map<std::string, int64_t>> seen_;
};

}  // namespace engine
