// Streams over files, through the C++ library's file buffer (which takes
// every character of a path on every system, through its path type).
#include "io/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "io/files.h"
#include "io/io_error.h"
#include "io/path.h"

namespace engine {
namespace {

// Wraps a std::filebuf opened with mode_. Reads and writes are refused unless mode_ allows them,
// and lastMove_ remembers whether the last transfer was a read or a write, so that SwitchTo can
// seek between a change of direction.
class FileStream final : public TStream {
public:
  explicit FileStream(std::ios::openmode mode) : mode_(mode) {}
  std::filebuf& Buffer() { return file_; }

  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0 || !(mode_ & std::ios::in) || !SwitchTo(std::ios::in)) return 0;
    // sgetn returns fewer than count at the end of the file.
    return file_.sgetn(static_cast<char*>(buffer), count);
  }
  int64_t Write(const void* buffer, int64_t count) override {
    if (count <= 0 || !(mode_ & std::ios::out) || !SwitchTo(std::ios::out)) return 0;
    return file_.sputn(static_cast<const char*>(buffer), count);
  }
  int64_t Pos() override {
    if (!file_.is_open()) return 0;
    // A failed seek answers -1, which is reported as 0.
    return std::max<int64_t>(file_.pubseekoff(0, std::ios::cur, mode_), 0);
  }
  int64_t Size() override {
    if (!file_.is_open()) return 0;
    // Seeks to the end to learn the size, then back to `here`, so the position is unchanged
    // afterwards.
    const auto here = file_.pubseekoff(0, std::ios::cur, mode_);
    const auto end = file_.pubseekoff(0, std::ios::end, mode_);
    file_.pubseekpos(here, mode_);
    lastMove_ = {};  // a seek lets reading and writing take turns
    return std::max<int64_t>(end, 0);
  }
  int64_t Seek(int64_t pos) override {
    if (!file_.is_open()) return 0;
    // A position past the end lands on the end: Seek(500) on a 300-byte file gives 300.
    const int64_t to = std::clamp<int64_t>(pos, 0, Size());
    lastMove_ = {};
    return std::max<int64_t>(file_.pubseekpos(to, mode_), 0);
  }
  // pubsync answers 0 when the buffered bytes reached the file.
  bool Flush() override { return file_.is_open() && file_.pubsync() == 0; }
  void Close() override { file_.close(); }

private:
  // Reading after writing and writing after reading need a seek between them.
  bool SwitchTo(std::ios::openmode move) {
    if (!file_.is_open()) return false;
    // A seek by zero from the current place is enough to change direction. The first transfer,
    // with lastMove_ still empty, needs none.
    if (lastMove_ != move && lastMove_ != std::ios::openmode{})
      file_.pubseekoff(0, std::ios::cur, mode_);
    lastMove_ = move;
    return true;
  }

  std::filebuf file_;
  std::ios::openmode mode_;
  std::ios::openmode lastMove_{};
};

StreamRef OpenFileStream(const std::string& path, std::ios::openmode mode) {
  ClearIOError();
  // A folder is refused with its own reason before opening, rather than with whatever errno an
  // open attempt leaves.
  if (FileType(path) == PathType::Dir) {
    NoteIOError("open", path, std::make_error_code(std::errc::is_a_directory));
    return nullptr;
  }
  auto stream = std::make_shared<FileStream>(mode);
  // Zeroed so that ErrorOfFailedOpen sees only this open's number.
  errno = 0;
  // Every mode is opened as binary, so line ends pass through unchanged.
  if (!stream->Buffer().open(PathOfUtf8(path), mode | std::ios::binary)) {
    NoteIOError("open", path, ErrorOfFailedOpen());
    return nullptr;
  }
  return stream;
}

}  // namespace

StreamRef ReadFile(const std::string& path) { return OpenFileStream(path, std::ios::in); }

StreamRef WriteFile(const std::string& path) {
  return OpenFileStream(path, std::ios::out | std::ios::trunc);
}

StreamRef OpenFile(const std::string& path) {
  // in|out without trunc opens only a file that already exists, at its start, and keeps its bytes.
  return OpenFileStream(path, std::ios::in | std::ios::out);
}

}  // namespace engine
