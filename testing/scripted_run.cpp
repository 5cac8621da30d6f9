// Scripted runs on the virtual host (see scripted_run.h).
#include "testing/scripted_run.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "app/program.h"
#include "base/error.h"
#include "display/clock.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "draw/image.h"
#include "draw/pixmap.h"
#include "testing/png_file.h"

namespace engine::testing {
namespace {

// The run under way: the flip hook is a plain function, so it finds the run
// here (runs never overlap: the engine is one per process).
struct ActiveRun {
  const ScriptedRun* run = nullptr;
  long long presents = 0;
  bool stopped = false;  // the run, not the program, ended it
};

ActiveRun& Active() {
  static ActiveRun active;
  return active;
}

std::string PngName(long long index) {
  char name[40];
  std::snprintf(name, sizeof name, "present_%06lld.png", index);
  return name;
}

// Runs at the start of every FlipGraphics, before any pacing wait: the frame
// is in the back buffer.
ObjectRef OnFlip(int, const ObjectRef& data, const ObjectRef&) {
  // The presents of a display that is still opening (clearing its buffers)
  // are the engine's, not the program's: the display becomes current, and
  // then the opened one, only after them.
  const auto opened = OpenedGraphics();
  if (!opened || CurrentGraphics() != opened) return data;
  ActiveRun& a = Active();
  const ScriptedRun& run = *a.run;
  const Present present{a.presents++, MilliClock()};
  if (run.pngPresents.count(present.index) &&
      !WriteBackBufferPng((std::filesystem::path(run.pngDir) / PngName(present.index)).string())) {
    throw RuntimeError("cannot write " + PngName(present.index) + " into " + run.pngDir);
  }
  const bool goOn = !run.onPresent || run.onPresent(present);
  if (!goOn || (run.presents > 0 && a.presents >= run.presents)) {
    a.stopped = true;
    EndProgram();
  }
  return data;
}

}  // namespace

bool WriteBackBufferPng(const std::string& path) {
  const int width = CurrentGraphicsWidth(), height = CurrentGraphicsHeight();
  const PixmapRef grabbed = GrabPixmap(0, 0, width, height);
  const PixmapRef rgb = grabbed ? grabbed->Convert(PixelFormatRGB888) : nullptr;
  if (!rgb || rgb->width != width || rgb->height != height) return false;
  return WritePng(path, width, height, PNG_COLOR_TYPE_RGB,
                  [&](int y) { return rgb->pixels + static_cast<std::ptrdiff_t>(y) * rgb->pitch; });
}

RunResult RunScripted(const ScriptedRun& run, const std::function<void()>& main) {
  if (!run.pngPresents.empty()) {
    std::error_code failed;
    std::filesystem::create_directories(run.pngDir, failed);
    if (!std::filesystem::is_directory(run.pngDir)) {
      throw RuntimeError("cannot make the folder " + run.pngDir);
    }
  }
  ResetModulesForTests();
  host::InstallHost(host::MakeVirtualHost(run.startClock, run.script));
  if (run.driver) ChooseDrawingDriver(*run.driver);

  Active() = ActiveRun{&run};
  const int code = RunModules([&main] {
    AddHookFunction(FlipHook(), OnFlip, nullptr, 0);
    main();
  });
  const ActiveRun a = std::exchange(Active(), ActiveRun{});

  RunResult result;
  result.exitCode = code;
  result.presents = a.presents;
  if (code == -1) {
    result.how = RunEnd::Failed;  // the error is on standard error
  } else {
    result.how = a.stopped ? RunEnd::Stopped : RunEnd::ProgramEnded;
  }
  return result;
}

}  // namespace engine::testing
