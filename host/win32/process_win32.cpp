// The process as Windows sees it: the reporter for platform exceptions that
// nothing handles (access violations, divisions by zero, ...: a message box
// naming the exception, then the program-exit handlers, then the end of the
// process), the program's paths and the working directory.
#include <atomic>
#include <vector>

#include "base/exit_handlers.h"
#include "host/process.h"
#include "host/win32/win32_api.h"
#include "host/win32/win32_host.h"

namespace engine::host {

std::string ExceptionName(unsigned long code) {
  switch (code) {
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case EXCEPTION_BREAKPOINT: return "EXCEPTION_BREAKPOINT";
    case EXCEPTION_SINGLE_STEP: return "EXCEPTION_SINGLE_STEP";
    case EXCEPTION_ACCESS_VIOLATION: return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_IN_PAGE_ERROR: return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case EXCEPTION_INVALID_DISPOSITION: return "EXCEPTION_INVALID_DISPOSITION";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_FLT_DENORMAL_OPERAND: return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case EXCEPTION_FLT_INEXACT_RESULT: return "EXCEPTION_FLT_INEXACT_RESULT";
    case EXCEPTION_FLT_INVALID_OPERATION: return "EXCEPTION_FLT_INVALID_OPERATION";
    case EXCEPTION_FLT_OVERFLOW: return "EXCEPTION_FLT_OVERFLOW";
    case EXCEPTION_FLT_STACK_CHECK: return "EXCEPTION_FLT_STACK_CHECK";
    case EXCEPTION_FLT_UNDERFLOW: return "EXCEPTION_FLT_UNDERFLOW";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW: return "EXCEPTION_INT_OVERFLOW";
    case EXCEPTION_PRIV_INSTRUCTION: return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_STACK_OVERFLOW: return "EXCEPTION_STACK_OVERFLOW";
    default: return "EXCEPTION_UNKNOWN";
  }
}

namespace {

std::atomic<bool> reporting{false};

LONG WINAPI ReportException(EXCEPTION_POINTERS* info) {
  const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
  // A second fault while reporting (in a message box or an exit handler) ends
  // the process at once rather than looping through here.
  if (reporting.exchange(true)) TerminateProcess(GetCurrentProcess(), code ? code : 1);
  const std::string name = ExceptionName(code);
  MessageBoxA(GetActiveWindow(), name.c_str(), "Windows exception", MB_OK);
  // The exit handlers restore the desktop's display mode and the timer
  // resolution, as a normal end would.
  try {
    RunExitHandlers();
  } catch (...) {
    // Already ending with a failure; nothing more to report.
  }
  // The exception code is the exit code, as for any crashed Windows program;
  // a crash must never end with 0, which callers read as success.
  ExitProcess(code ? code : 1);
}

}  // namespace

void TuneAllocator() {}  // the C library's own allocator as it is

void InstallCrashReporter() {
  // Room on the main thread's stack for the report of a stack overflow.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  SetUnhandledExceptionFilter(ReportException);
}

namespace {
std::string ForwardSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}
}  // namespace

std::string ExecutableFilePath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return "";
    if (length < buffer.size()) return ForwardSlashes(std::string(buffer.data(), length));
    buffer.resize(buffer.size() * 2);  // truncated: try a larger buffer
  }
}

std::string WorkingDirectory() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return "";
  std::vector<char> buffer(size);
  const DWORD length = GetCurrentDirectoryA(size, buffer.data());
  return ForwardSlashes(std::string(buffer.data(), length < size ? length : 0));
}

bool ChangeWorkingDirectory(const std::string& path) {
  return SetCurrentDirectoryA(path.c_str()) != 0;
}

}  // namespace engine::host
