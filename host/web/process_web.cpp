// The process in a web page: a crash is the runtime's error, which the page
// shows (web/index.html); the files are Emscripten's in-memory ones.
#include <algorithm>
#include <string_view>

#include "host/process.h"
#include "host/web/web_host.h"

namespace engine::host {

void TuneAllocator() {}  // the C library's own allocator as it is

void InstallCrashReporter() {}

std::string ExecutableFilePath() { return {}; }  // a page has no program file

// A page's program starts in the root of its file system, where its files
// are packaged, and stays there: the program's folder is the root. Neither
// asks the file system (no getcwd, no chdir), so that a page that reads no
// file carries no file system (a third of the page's JavaScript).
std::string WorkingDirectory() { return "/"; }

// Only the root can be entered: a path of nothing but "/", "." and "..".
bool ChangeWorkingDirectory(const std::string& path) {
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = std::string_view(path).substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") return false;
    start = end + 1;
  }
  return true;
}

std::unique_ptr<Host> MakeDefaultHost() { return MakeWebHost(); }

}  // namespace engine::host
