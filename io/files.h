// The file system: what a path is, a file's size and time, the entries of a
// folder, and making, copying, renaming and removing files and folders.
// Paths are UTF-8, with forward or back slashes. A call that fails answers
// false, -1 or nothing, and LastIOError() says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class PathType { None, File, Dir };

// What is at `path`: a file, a folder or nothing (also when it cannot be
// looked at).
PathType FileType(const std::string& path);
// A file's size in bytes; -1 when `path` is not a file.
int64_t FileSize(const std::string& path);
// When a file or folder was last changed, in seconds since 1970-01-01 UTC;
// -1 when there is nothing at `path`.
int64_t FileTime(const std::string& path);

// The names in a folder (not "." and ".."), sorted by their bytes; nothing
// when `path` is not a folder that can be read.
std::optional<std::vector<std::string>> ReadDir(const std::string& path);

// An empty file; false when something is already at `path`.
bool MakeFile(const std::string& path);
// A folder, and with `parents` the folders above it that are missing; true
// when the folder is there afterwards.
bool MakeDir(const std::string& path, bool parents = false);
// A file; false for a folder or nothing.
bool RemoveFile(const std::string& path);
// An empty folder, or with `contents` a folder and everything in it; false
// for a file or nothing.
bool RemoveDir(const std::string& path, bool contents = false);
// A copy of the file `from` at `to`, replacing a file that is there.
bool CopyFileTo(const std::string& from, const std::string& to);
// Moves a file or folder to a new path, replacing a file that is there.
bool RenameFile(const std::string& from, const std::string& to);

}  // namespace engine
