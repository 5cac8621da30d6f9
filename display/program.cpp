// Program start-up and shutdown: the process values, the module start-up
// order, the top of the program that turns errors into exit codes, and the
// report of fatal signals.
#include "display/program.h"

#ifdef _WIN32
#include "host/win32/win32_host.h"
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

#include "base/error.h"
#include "base/exit_handlers.h"
#include "display/events.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/numbers.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/timer.h"
#include "draw/flat2d.h"
#include "draw/gl_flat2d_driver.h"
#include "host/stop_signals.h"

namespace engine {
namespace {

constexpr const char* kDefaultTitle = "Ombrix Application";

struct ProgramState {
  std::string title = kDefaultTitle;
  std::string appDir;
  std::string appFile;
  std::string launchDir;
  std::vector<std::string> args;
};

ProgramState& Program() {
  static ProgramState state;
  return state;
}

#ifndef _WIN32  // Windows reports platform exceptions instead (host/win32)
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

void InstallFatalSignalReporter() {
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
#endif  // _WIN32

// --- process values ----------------------------------------------------------

std::string CurrentDirectory() {
#ifdef _WIN32
  return host::WorkingDirectory();
#else
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
#endif
}

std::string ExecutablePath(int argc, char** argv) {
#ifdef _WIN32
  if (std::string path = host::ExecutableFilePath(); !path.empty()) return path;
#else
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) break;
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
#endif
  return argc > 0 && argv[0] ? argv[0] : "";
}

void ReportError(const char* message) {
  std::cerr << message << '\n';
  std::cerr.flush();
}

// Runs the exit handlers, newest first. One that raises an error is reported
// (the exit code becomes -1) and the rest still run.
void RunExitHandlersReporting(int& code) {
  for (;;) {
    try {
      RunExitHandlers();
      return;
    } catch (const ProgramEnd&) {
      // Already ending; the first code stands.
    } catch (const std::exception& error) {
      ReportError(error.what());
      code = -1;
    }
  }
}

}  // namespace

std::string ApplicationDirectoryOf(const std::string& executablePath) {
  const auto slash = executablePath.rfind('/');
  if (slash == std::string::npos) return "";
  // A root keeps its slash: "C:/x" gives "C:/", and "/x" gives "/".
  if (slash == 0) return "/";
  if (executablePath[slash - 1] == ':') return executablePath.substr(0, slash + 1);
  return executablePath.substr(0, slash);
}

// Each start-up runs at most once (it guards itself); the order decides the
// hook ids and which driver is selected last.
void InitModules() {
  InitEventModule();        // event names, EmitEventHook
  InitSystemModule();       // system driver, timer resolution
  InitPolledInputModule();  // tables, not yet enabled
  InitGraphicsModule();     // FlipHook, the OpenGL graphics driver
  InitDrawModule();         // the OpenGL drawing driver, when usable
  // The timer and the random generator start from their initial values.
}

int RunProgram(int argc, char** argv, const std::function<void()>& main) {
#ifdef _WIN32
  host::InstallExceptionReporter();
#else
  InstallFatalSignalReporter();
#endif

  ProgramState& program = Program();
  program.launchDir = CurrentDirectory();
  program.appFile = ExecutablePath(argc, argv);
  program.appDir = ApplicationDirectoryOf(program.appFile);
  program.args.assign(argv, argv + argc);
  if (!program.appDir.empty() && chdir(program.appDir.c_str()) != 0) {
    // The program still runs from where it was started.
  }

  int code = 0;
  try {
    InitModules();
    main();
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const std::exception& error) {
    // RuntimeError, and any other error that reaches the top.
    ReportError(error.what());
    code = -1;
  } catch (...) {
    ReportError("Unknown error");
    code = -1;
  }
  RunExitHandlersReporting(code);
  std::cout.flush();
  return code;
}

const std::string& AppTitle() { return Program().title; }
void SetAppTitle(const std::string& title) { Program().title = title; }
const std::string& AppDir() { return Program().appDir; }
const std::string& AppFile() { return Program().appFile; }
const std::string& LaunchDir() { return Program().launchDir; }
const std::vector<std::string>& AppArgs() { return Program().args; }

void ResetModulesForTests() {
  ClearExitHandlers();
  ResetDrawForTests();
  ResetImagesForTests();
  ResetFontsForTests();
  ResetGraphicsForTests();
  ResetPolledInputForTests();
  ResetTimersForTests();
  ResetSystemForTests();
  ResetEventsForTests();
  ResetHooksForTests();
  ResetRandomForTests();
  host::ResetStopSignalsForTests();
  Program() = ProgramState();
}

}  // namespace engine
