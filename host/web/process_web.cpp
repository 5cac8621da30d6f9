// The process in a web page: a crash is the runtime's error, which the page
// shows (web/index.html); the files are Emscripten's in-memory ones.
#include <unistd.h>

#include <vector>

#include "host/process.h"
#include "host/web/web_host.h"

namespace engine::host {

void InstallCrashReporter() {}

std::string ExecutableFilePath() { return {}; }  // a page has no program file

std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  if (!getcwd(buffer.data(), buffer.size())) return {};
  return buffer.data();
}

bool ChangeWorkingDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::unique_ptr<Host> MakeDefaultHost() { return MakeWebHost(); }

}  // namespace engine::host
