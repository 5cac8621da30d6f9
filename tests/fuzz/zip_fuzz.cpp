// Fuzz target: a zipped game's archive unpacked by the player's reader
// (minizip under it) into a folder of its own, emptied after every input.
// The reader must unpack or refuse with a reason; and what it unpacked must
// be plain files and folders inside the folder, within the limits (files
// and folders count apart). Anything
// else (a crash, a sanitizer report, a link, more bytes than the limit) is a
// finding.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/error.h"
#include "io/stream.h"
#include "lua/player/game_archive.h"

namespace {

namespace fs = std::filesystem;

// Limits small enough that a run stays quick, large enough for the seeds.
constexpr engine::TArchiveLimits kLimits{.entries = 200, .bytes = int64_t{4} << 20};

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path made = base / ("fuzz_zip_" + std::to_string(::getpid()));
    fs::remove_all(made);
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& folder = Folder();
  auto stream = engine::CreateMemoryStream(data, static_cast<int64_t>(size));
  try {
    engine::UnpackZip(*stream, folder.string(), kLimits);
  } catch (const engine::RuntimeError& e) {
    if (std::string(e.what()).empty()) __builtin_trap();  // refused without a reason
  }
  // Whether it unpacked all or stopped on a refusal: nothing but files and
  // folders, below the folder, no more than the limits.
  int64_t entries = 0, bytes = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
       it.increment(error)) {
    const fs::file_status status = it->symlink_status();
    if (fs::is_symlink(status) || !(fs::is_regular_file(status) || fs::is_directory(status)))
      __builtin_trap();
    if (fs::is_regular_file(status)) bytes += static_cast<int64_t>(it->file_size());
    ++entries;
  }
  if (error || bytes > kLimits.bytes || entries > 2 * kLimits.entries) __builtin_trap();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
  return 0;
}
