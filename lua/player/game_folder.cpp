// A game's folder, read through the engine's files.
#include "lua/player/game_folder.h"

#include <utility>
#include <vector>

#include "io/file_stream.h"
#include "io/files.h"

namespace engine {

TGameFolder::TGameFolder(std::string dir) : dir_(std::move(dir)) {
  while (dir_.size() > 1 && (dir_.back() == '/' || dir_.back() == '\\')) dir_.pop_back();
}

std::string TGameFolder::PathOf(const std::string& name) const {
  // With an empty dir, names are used as they stand, relative to the working directory.
  return dir_.empty() ? name : dir_ + "/" + name;
}

std::optional<std::string> TGameFolder::Read(const std::string& name) const {
  const StreamRef stream = ReadFile(PathOf(name));
  if (!stream) return std::nullopt;
  return stream->ReadRest();
}

bool TGameFolder::Has(const std::string& name) const {
  return FileType(PathOf(name)) == PathType::File;
}

std::map<std::string, int64_t> TGameFolder::ScriptTimes() const {
  std::map<std::string, int64_t> times;
  // A stack of folders still to read, starting with the folder itself (""), walked depth first.
  std::vector<std::string> folders{""};
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    const auto names = ReadDir(PathOf(folder));
    if (!names) continue;
    for (const std::string& name : *names) {
      std::string relative = folder;
      if (!relative.empty()) relative += '/';
      relative += name;
      const PathType type = FileType(PathOf(relative));
      if (type == PathType::Dir) {
        folders.push_back(relative);
      } else if (type == PathType::File && relative.size() > 4 && relative.ends_with(".lua")) {
        // Time and size are packed into one number, so a change in either shows. For example, time
        // 100 and size 2048 give 100000002048.
        times[relative] = FileTime(PathOf(relative)) * 1'000'000'000 + FileSize(PathOf(relative));
      }
    }
  }
  return times;
}

bool TGameFolder::ScriptsChanged() {
  std::map<std::string, int64_t> now = ScriptTimes();
  // On the first call seen_ is empty, so the call only records the files and answers false.
  const bool changed = seen_ && *seen_ != now;
  seen_ = std::move(now);
  return changed;
}

}  // namespace engine
