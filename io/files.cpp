// The file system through std::filesystem, with every failure told in
// words (see files.h).
#include "io/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "io/io_error.h"
#include "io/path.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The status of what is at the path, links followed; not_found when nothing
// is there or it cannot be looked at.
fs::file_status StatusOf(const std::string& path) {
  std::error_code ignored;
  return fs::status(PathOfUtf8(path), ignored);
}

// A file time in seconds since 1970. A library that lacks the conversion to
// the system clock (an older libc++) counts its file clock from 1970 too.
template <typename Clock, typename Duration>
int64_t SecondsSince1970(std::chrono::time_point<Clock, Duration> time) {
  // The branch is chosen at compile time: the requires-expression holds only where the clock has
  // to_sys. Flooring rounds times before 1970 down, so -1.5 s gives -2.
  if constexpr (requires { Clock::to_sys(time); }) {
    return std::chrono::floor<std::chrono::seconds>(Clock::to_sys(time).time_since_epoch()).count();
  } else {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
  }
}

// Both overloads answer false, so a caller can note the reason and fail in one return.
bool Fail(std::string_view what, const std::string& path, std::errc why) {
  NoteIOError(what, path, std::make_error_code(why));
  return false;
}

bool Fail(std::string_view what, const std::string& path, const std::error_code& why) {
  NoteIOError(what, path, why);
  return false;
}

}  // namespace

PathType FileType(const std::string& path) {
  const fs::file_status status = StatusOf(path);
  // Folders are tested before exists, because a folder exists too. Anything else that exists
  // counts as File.
  if (fs::is_directory(status)) return PathType::Dir;
  if (fs::exists(status)) return PathType::File;
  return PathType::None;
}

int64_t FileSize(const std::string& path) {
  ClearIOError();
  std::error_code error;
  if (FileType(path) != PathType::File) {
    // A second look tells a folder from nothing, so the reason fits.
    const bool folder = FileType(path) == PathType::Dir;
    Fail("size", path, folder ? std::errc::is_a_directory : std::errc::no_such_file_or_directory);
    return -1;
  }
  const uintmax_t size = fs::file_size(PathOfUtf8(path), error);
  if (error) {
    Fail("size", path, error);
    return -1;
  }
  // Sizes beyond int64_t's range are not expected, so the cast is plain.
  return static_cast<int64_t>(size);
}

int64_t FileTime(const std::string& path) {
  ClearIOError();
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(PathOfUtf8(path), error);
  if (error) {
    Fail("read the time of", path, error);
    return -1;
  }
  return SecondsSince1970(time);
}

std::optional<std::vector<std::string>> ReadDir(const std::string& path) {
  ClearIOError();
  std::error_code error;
  // Only a file is refused up front. With nothing at the path, the iterator's own error becomes
  // the reason.
  if (FileType(path) == PathType::File) {
    Fail("read the folder", path, std::errc::not_a_directory);
    return std::nullopt;
  }
  fs::directory_iterator entries(PathOfUtf8(path), error);
  if (error) {
    Fail("read the folder", path, error);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : entries)
    names.push_back(Utf8OfPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeFile(const std::string& path) {
  ClearIOError();
  // Anything already at the path is refused, because opening for output would empty an existing
  // file.
  if (FileType(path) != PathType::None) return Fail("make the file", path, std::errc::file_exists);
  std::filebuf file;
  errno = 0;
  // The buffer is closed when `file` goes out of scope, which leaves an empty file.
  if (!file.open(PathOfUtf8(path), std::ios::out | std::ios::binary))
    return Fail("make the file", path, ErrorOfFailedOpen());
  return true;
}

bool MakeDir(const std::string& path, bool parents) {
  ClearIOError();
  std::error_code error;
  if (parents) {
    fs::create_directories(PathOfUtf8(path), error);
  } else {
    fs::create_directory(PathOfUtf8(path), error);
  }
  // An error code is reported as it stands, but a missing one does not prove a folder was made.
  if (error) return Fail("make the folder", path, error);
  // The create calls can report no error when something is already at the path. What counts is a
  // folder being there now; a file there gives file_exists.
  if (FileType(path) != PathType::Dir) return Fail("make the folder", path, std::errc::file_exists);
  return true;
}

bool RemoveFile(const std::string& path) {
  ClearIOError();
  switch (FileType(path)) {
    case PathType::None: return Fail("remove", path, std::errc::no_such_file_or_directory);
    case PathType::Dir: return Fail("remove", path, std::errc::is_a_directory);
    case PathType::File: break;
  }
  std::error_code error;
  // A false answer and an error both count as a failure.
  if (!fs::remove(PathOfUtf8(path), error) || error) return Fail("remove", path, error);
  return true;
}

bool RemoveDir(const std::string& path, bool contents) {
  ClearIOError();
  switch (FileType(path)) {
    case PathType::None: return Fail("remove", path, std::errc::no_such_file_or_directory);
    case PathType::File: return Fail("remove", path, std::errc::not_a_directory);
    case PathType::Dir: break;
  }
  std::error_code error;
  if (contents) {
    // remove_all takes the folder with everything in it. Plain remove fails, with an error, on a
    // folder that is not empty.
    fs::remove_all(PathOfUtf8(path), error);
  } else {
    fs::remove(PathOfUtf8(path), error);
  }
  if (error) return Fail("remove", path, error);
  return true;
}

bool CopyFileTo(const std::string& from, const std::string& to) {
  ClearIOError();
  if (FileType(from) != PathType::File) {
    const bool folder = FileType(from) == PathType::Dir;
    return Fail("copy", from,
                folder ? std::errc::is_a_directory : std::errc::no_such_file_or_directory);
  }
  if (FileType(to) == PathType::Dir) return Fail("copy to", to, std::errc::is_a_directory);
  // Copied beside the target first, then renamed over it: a failed copy
  // leaves the file that was there as it was. (Replacing in place is also
  // what the C++ library of the Windows build cannot do.)
  const fs::path target = PathOfUtf8(to);
  // The copy goes to the target's name with ".copying" added, in the same folder.
  fs::path part = target;
  part += ".copying";
  std::error_code error;
  // A ".copying" file left by an earlier failed copy is removed first, since copy_file with
  // default options fails when its target exists. The error this leaves is reset by copy_file when
  // the copy succeeds.
  fs::remove(part, error);
  fs::copy_file(PathOfUtf8(from), part, error);
  // The rename is tried only after a copy that succeeded.
  if (!error) fs::rename(part, target, error);
  if (error) {
    std::error_code ignored;
    // Whatever part of the copy exists is removed; a failure to remove it is not reported over the
    // copy's own reason.
    fs::remove(part, ignored);
    return Fail("copy to", to, error);
  }
  return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
  ClearIOError();
  // Only nothing at `from` is checked, so folders can be renamed too. A failure of the rename
  // itself is reported against `to`.
  if (FileType(from) == PathType::None)
    return Fail("rename", from, std::errc::no_such_file_or_directory);
  std::error_code error;
  fs::rename(PathOfUtf8(from), PathOfUtf8(to), error);
  if (error) return Fail("rename to", to, error);
  return true;
}

}  // namespace engine
