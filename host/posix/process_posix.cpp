// The process on POSIX systems: the fatal-signal reporter, the program's
// path from /proc, the working directory, the allocator's thresholds.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "host/process.h"

namespace engine::host {
namespace {

// --- fatal signals -----------------------------------------------------------
// A crash is reported by name on standard error and ends the process by the
// signal's default action, so the parent sees a failure. Everything in the
// handler is async-signal-safe.

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

void WriteStderr(const char* text) {
  if (write(STDERR_FILENO, text, std::strlen(text)) < 0) {
    // Nothing more can be done about a failed report.
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic exception)";
    default: return "unknown signal";
  }
}

void FatalSignalHandler(int sig) {
  WriteStderr("Fatal signal: ");
  WriteStderr(SignalName(sig));
  WriteStderr("\n");
  // The handler was reset to the default on entry (SA_RESETHAND); raising
  // again ends the process with this signal as its status.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void InstallCrashReporter() {
  // Its own stack, so that a stack overflow can still be reported.
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = FatalSignalHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
}

void TuneAllocator() {
#ifdef __GLIBC__
  // Fixed thresholds also end glibc's own adjusting of them, which gives the
  // pages back after every frame here.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// --- paths ---------------------------------------------------------------------

std::string ExecutableFilePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "";
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);  // truncated: try a larger buffer
  }
}

std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
}

bool ChangeWorkingDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

}  // namespace engine::host
