// Program start-up and shutdown.
#include "app/program.h"

#include <cstdio>
#include <exception>
#include <string>

#include "audio/sound_output.h"
#include "base/error.h"
#include "base/exit_handlers.h"
#include "base/random.h"
#include "display/app_values.h"
#include "display/display_layer.h"
#include "draw/draw_layer.h"
#include "host/process.h"
#include "host/stop_signals.h"

namespace engine {
namespace {

// Through C's streams, not C++'s: a program that never prints carries no
// iostreams and their locales (a sixth of a web page's code).
void ReportError(const char* message) {
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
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

void InitModules() {
  // The display layer first: the drawing layer's driver wraps the display's
  // window driver and must be selected after it.
  InitDisplayLayer();
  InitDrawLayer();
}

int RunProgram(int argc, char** argv, const std::function<void()>& main) {
  host::InstallCrashReporter();
  host::TuneAllocator();

  std::string appFile = host::ExecutableFilePath();
  if (appFile.empty() && argc > 0 && argv[0]) appFile = argv[0];
  RecordAppValues(host::WorkingDirectory(), appFile, std::vector<std::string>(argv, argv + argc));
  if (!AppDir().empty() && !host::ChangeWorkingDirectory(AppDir())) {
    // The program still runs from where it was started.
  }

  return RunModules(main);
}

int RunModules(const std::function<void()>& main) {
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
  std::fflush(stdout);
  return code;
}

void ResetModulesForTests() {
  CloseSoundOutput();
  ClearExitHandlers();
  // Top down: drawing state refers to displays, displays to the host.
  ResetDrawLayerForTests();
  ResetDisplayLayerForTests();
  host::ResetStopSignalsForTests();
  ResetRandomForTests();
}

}  // namespace engine
