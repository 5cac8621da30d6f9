// Scripted runs on the virtual host (see scripted_run.h).
#include "testing/scripted_run.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/clock.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "draw/image.h"
#include "draw/pixmap.h"
#include "host/process.h"
#include "testing/png_file.h"
#include "testing/wav_file.h"

namespace engine::testing {
namespace {

// The run under way: the flip hook is a plain function, so it finds the run
// here (runs never overlap: the engine is one per process).
struct ActiveRun {
  const ScriptedRun* run = nullptr;
  host::VirtualHost* host = nullptr;
  long long presents = 0;
  bool stopRequested = false;  // StopRun was called
  bool stopped = false;        // the run, not the program, ended it
  bool limitReached = false;   // ... after kDefaultPresentLimit presents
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
  const long long limit = run.presents == 0 ? kDefaultPresentLimit : run.presents;
  const bool stopAsked = !goOn || a.stopRequested;
  a.limitReached = !stopAsked && run.presents == 0 && a.presents >= limit;
  if (stopAsked || (limit > 0 && a.presents >= limit)) {
    a.stopped = true;
    if (a.limitReached) {
      std::fprintf(stderr,
                   "scripted run: stopped after %lld presents, the limit of a run that sets no "
                   "count of its own (ScriptedRun::presents)\n",
                   limit);
    }
    EndProgram();
  }
  return data;
}

// The program's file and folder as RunProgram records them: the running
// program's, or one of that name in the folder the run names. The working
// directory stays: callbacks and the test around the run may use relative
// paths of their own.
void RecordProgramFolder(const std::string& appDir) {
  std::string appFile = host::ExecutableFilePath();
  if (!appDir.empty()) {
    const auto slash = appFile.rfind('/');
    appFile = std::filesystem::absolute(appDir).generic_string() + "/" +
              (slash == std::string::npos ? appFile : appFile.substr(slash + 1));
  }
  RecordAppValues(host::WorkingDirectory(), appFile, {});
}

}  // namespace

void StopRun() { Active().stopRequested = true; }

host::VirtualHost* RunHost() { return Active().host; }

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
  std::unique_ptr<host::VirtualHost> virtualHost =
      host::MakeVirtualHost(run.startClock, run.script);
  host::VirtualHost* const runHost = virtualHost.get();
  const bool recording = run.recordSound || !run.soundFile.empty();
  runHost->RecordAudio(recording);
  host::InstallHost(std::move(virtualHost));
  if (run.driver) ChooseDrawingDriver(*run.driver);

  ActiveRun active;
  active.run = &run;
  active.host = runHost;
  RecordProgramFolder(run.appDir);
  Active() = std::move(active);
  const int code = RunModules([&main] {
    AddHookFunction(FlipHook(), OnFlip, nullptr, 0);
    main();
  });
  const ActiveRun a = std::exchange(Active(), ActiveRun{});

  RunResult result;
  result.exitCode = code;
  result.presents = a.presents;
  result.requests = runHost->Requests();  // the host stays until the next run
  if (recording) result.sound = runHost->RecordedAudio();
  bool soundWritten = true;
  if (!run.soundFile.empty() && !WriteStereoWav(run.soundFile, result.sound, host::kAudioRate)) {
    std::cerr << "cannot write the sound to " << run.soundFile << '\n';
    soundWritten = false;
  }
  if (!run.recordSound) result.sound.clear();
  if (code == -1 || !soundWritten) {
    result.how = RunEnd::Failed;  // the error is on standard error
  } else {
    result.how = a.limitReached ? RunEnd::PresentLimit
                 : a.stopped    ? RunEnd::Stopped
                                : RunEnd::ProgramEnded;
  }
  return result;
}

}  // namespace engine::testing
