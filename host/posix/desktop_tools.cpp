// The desktop's chooser and address handler as child processes.
#include "host/posix/desktop_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/file_filter.h"

extern char** environ;

namespace engine::host {
namespace {

// Starts `argv[0]` (looked up in PATH) with standard input from /dev/null
// and, when `output` is given, standard output into a pipe whose reading end
// lands there. Returns the child's id, or -1 when it cannot start (not
// installed included).
pid_t Spawn(const std::vector<std::string>& args, int* output) {
  int pipeEnds[2] = {-1, -1};
  if (output && pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(pipeEnds[1]);
    if (pid == -1) {
      close(pipeEnds[0]);
    } else {
      *output = pipeEnds[0];
    }
  }
  return pid;
}

// The child's exit status once it ends; -1 when it did not exit normally.
int AwaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the chooser printed: one path and a line end. "" when it was
// cancelled or failed.
std::string RunChooser(const std::vector<std::string>& args) {
  int output = -1;
  const pid_t pid = Spawn(args, &output);
  if (pid == -1) return "";
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(output, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(output);
  if (AwaitChild(pid) != 0) return "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::vector<std::string> ZenityArguments(const PathRequest& request) {
  std::vector<std::string> args = {"zenity", "--file-selection"};
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  if (request.folder) args.emplace_back("--directory");
  if (request.save) args.emplace_back("--save");
  if (!request.initialPath.empty()) {
    // A folder's trailing slash makes zenity start inside it.
    std::string start = request.initialPath;
    struct stat info {};
    if (start.back() != '/' && stat(start.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      start += '/';
    args.push_back("--filename=" + start);
  }
  if (!request.folder) {
    for (const FileFilterGroup& group : ParseFileFilter(request.filter))
      args.push_back("--file-filter=" + group.name + " | " + FilterPatterns(group, " "));
  }
  return args;
}

std::vector<std::string> KdialogArguments(const PathRequest& request) {
  std::vector<std::string> args = {"kdialog"};
  if (!request.title.empty()) args.insert(args.end(), {"--title", request.title});
  args.emplace_back(request.folder ? "--getexistingdirectory"
                    : request.save ? "--getsavefilename"
                                   : "--getopenfilename");
  args.push_back(request.initialPath.empty() ? "." : request.initialPath);
  if (!request.folder) {
    std::string filter;
    for (const FileFilterGroup& group : ParseFileFilter(request.filter)) {
      if (!filter.empty()) filter += '\n';
      filter += FilterPatterns(group, " ") + "|" + group.name;
    }
    if (!filter.empty()) args.push_back(filter);
  }
  return args;
}

// Whether a program of that name is in PATH and may be run.
bool Installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    if (access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

std::string ChoosePathWithDesktopTool(const PathRequest& request) {
  if (Installed("zenity")) return RunChooser(ZenityArguments(request));
  if (Installed("kdialog")) return RunChooser(KdialogArguments(request));
  return "";
}

bool OpenAddressWithDesktopTool(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  const pid_t pid = Spawn({"xdg-open", url}, nullptr);
  if (pid == -1) return false;
  // Collected on a thread of its own, so that it leaves no zombie behind and
  // the program need not wait for the browser.
  std::thread([pid] { AwaitChild(pid); }).detach();
  return true;
}

}  // namespace engine::host
