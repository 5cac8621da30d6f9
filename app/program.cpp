// Program start-up and shutdown.
#include "app/program.h"

#include <exception>
#include <iostream>
#include <string>

#include "audio/sound_output.h"
#include "base/error.h"
#include "base/exit_handlers.h"
#include "base/random.h"
#include "display/app_values.h"
#include "display/display_layer.h"
#include "draw/draw_layer.h"
#include "font_files/font_file_loader.h"
#include "host/process.h"
#include "host/stop_signals.h"
#include "image_files/image_file_loader.h"
#include "sound_files/sound_file_loader.h"

namespace engine {
namespace {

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

void InitModules() {
  // The display layer first: the drawing layer's driver wraps the display's
  // window driver and must be selected after it.
  InitDisplayLayer();
  InitDrawLayer();
  AddImageFileLoaders();
  AddFontFileLoaders();
  AddSoundFileLoaders();
}

int RunProgram(int argc, char** argv, const std::function<void()>& main) {
  host::InstallCrashReporter();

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
  std::cout.flush();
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
