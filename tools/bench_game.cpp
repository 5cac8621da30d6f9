// Benchmark of the game: start-up (the texture sheet, the first frame after
// main), the main thread's and the whole process's CPU time per frame and the
// draw calls per frame with each drawing driver (OpenGL 1.1 and OpenGL ES
// 2.0, on whatever renderer the machine has; Mesa's llvmpipe here) and with a
// driver that draws nothing (game logic and the drawing front end alone),
// what a frame draws, how the slowest frames compare with the heaviest, and
// memory over a long round. The two OpenGL drivers are then set side by side.
//
// The first frame after main is taken from fresh processes (this program run
// again with --first-frame, five times per driver), beside the first present
// of a minimal SDL OpenGL program (bench-first-swap) run the same way.
//
// It runs the real game on the virtual host, so waiting for the frame timer
// costs no real time: the time between two presents is the frame's own work.
// A bot plays from the presents: it holds the arrows in turn, taps the up
// arrow (as key events) and lifts the player back into view whenever it sinks
// towards the bottom, so that one round lasts the whole run. Both runs play
// the same frames.
//
// Usage: bench-game [--seconds N]   (round length in game seconds, default 180)
//        bench-game --first-frame gl1|gles2   (prints that figure and the sheet's)
#include <GL/gl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "display/events.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "draw/draw_layer.h"
#include "draw/gl/gl_flat2d_driver.h"
#include "draw/gles2/gles2_flat2d_driver.h"
#include "game/climber.h"
#include "game/state.h"
#include "host/virtual/virtual_host.h"
#include "testing/null_flat2d_driver.h"
#include "tools/bench_figures.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kMainStart = Clock::now();

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time used so far by this thread or by the whole process, in ms: work
// that other programs on a busy machine do not inflate.
double CpuMs(clockid_t which) {
  timespec t{};
  clock_gettime(which, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct StopRun {};

struct Frame {
  double ms;                         // main-thread time from the previous present to this one
  double threadCpuMs, processCpuMs;  // CPU time over the same stretch
  int ledges, blossoms;
  long polys;
  long long drawCalls;
};

enum class Drawing { OpenGL, OpenGLES2, Nothing };

struct Run {
  explicit Run(Drawing d) : drawing(d), gl(d != Drawing::Nothing) {}
  Drawing drawing;
  bool gl;
  float seconds = 180;
  engine::testing::NullFlat2DDriver* nullDriver = nullptr;

  std::vector<Clock::time_point> startPresents;
  Clock::time_point lastExit{};
  double lastThreadCpu = 0, lastProcessCpu = 0;
  bool havePrevious = false;
  double firstFrameAfterMain = 0;
  long lastPolys = 0;
  long long lastDrawCalls = 0;
  std::vector<Frame> frames;
  int overScreens = 0;
  std::string renderer;
  std::vector<std::pair<int, long>> resident;  // (round second, KiB)
  int nextSample = 0;
};

Run* current = nullptr;

void Key(int id, int code) { engine::TEvent::Create(id, nullptr, code, 0, 0, 0, nullptr)->Emit(); }

// The bot: the same moves at the same frames in every run.
void Play(int frame) {
  game::State& g = game::GameState();
  const int phase = frame % 180;
  if (phase == 0) {
    Key(engine::EventKeyUp, 37);
    Key(engine::EventKeyDown, 39);
  } else if (phase == 90) {
    Key(engine::EventKeyUp, 39);
    Key(engine::EventKeyDown, 37);
  }
  if (frame % 45 == 0) {
    Key(engine::EventKeyDown, 38);
    Key(engine::EventKeyUp, 38);
  }
  if (g.PlayerY > g.ViewBottom - 120) {
    g.PlayerY = g.ViewBottom - 450;
    g.PlayerVY = 0;
  }
}

engine::ObjectRef OnPresent(int, const engine::ObjectRef& data, const engine::ObjectRef&) {
  Run& run = *current;
  const Clock::time_point entry = Clock::now();
  const double threadCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  const double processCpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  game::State& g = game::GameState();
  switch (g.screen) {
    case game::Screen::Start: run.startPresents.push_back(entry); break;
    case game::Screen::Over:
      ++run.overScreens;
      Key(engine::EventKeyDown, 82);
      Key(engine::EventKeyUp, 82);
      break;
    case game::Screen::Play: {
      const long polys = run.nullDriver ? run.nullDriver->counts.polys : 0;
      const long long drawCalls = run.drawing == Drawing::OpenGL      ? engine::GLDrawCalls()
                                  : run.drawing == Drawing::OpenGLES2 ? engine::ES2DrawCalls()
                                                                      : 0;
      if (!run.havePrevious) {
        if (run.gl) {
          glFinish();
          if (const auto* name = glGetString(GL_RENDERER))
            run.renderer = reinterpret_cast<const char*>(name);
        }
        run.firstFrameAfterMain = Ms(Clock::now() - kMainStart);
      } else {
        run.frames.push_back(Frame{Ms(entry - run.lastExit), threadCpu - run.lastThreadCpu,
                                   processCpu - run.lastProcessCpu, g.LedgeList->Count(),
                                   g.BlossomList->Count(), polys - run.lastPolys,
                                   drawCalls - run.lastDrawCalls});
      }
      run.lastPolys = polys;
      run.lastDrawCalls = drawCalls;
      if (g.RoundTime >= run.nextSample) {
        run.resident.emplace_back(run.nextSample, ResidentKiB());
        run.nextSample += 30;
      }
      if (g.RoundTime >= run.seconds) throw StopRun{};
      Play(static_cast<int>(run.frames.size()));
      break;
    }
  }
  run.havePrevious = run.havePrevious || g.screen == game::Screen::Play;
  run.lastThreadCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  run.lastProcessCpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  run.lastExit = Clock::now();
  return data;
}

void RunGame(Run& run) {
  engine::ResetModulesForTests();
  game::ResetGameStateForTests();
  engine::host::InstallHost(engine::host::MakeVirtualHost(1000000, {}));
  if (run.drawing != Drawing::Nothing) {
    engine::ChooseDrawingDriver(run.drawing == Drawing::OpenGL ? engine::DrawingDriver::OpenGL
                                                               : engine::DrawingDriver::OpenGLES2);
  }
  engine::InitModules();
  engine::testing::NullFlat2DDriver nullDriver;
  if (run.drawing == Drawing::Nothing) {
    engine::SelectGraphicsDriver(&nullDriver, 2);
    run.nullDriver = &nullDriver;
  }
  current = &run;
  engine::AddHookFunction(engine::FlipHook(), OnPresent, nullptr, 0);
  try {
    game::GameMain();
  } catch (const StopRun&) {
  } catch (const engine::ProgramEnd& end) {
    std::fprintf(stderr, "the game ended early (code %d)\n", end.code);
  }
  if (!run.gl && nullDriver.counts.nonFiniteVertices != 0) {
    std::printf("  NaN or infinite polygon corners: %ld\n", nullDriver.counts.nonFiniteVertices);
  }
  game::ResetGameStateForTests();
  engine::ResetModulesForTests();
  current = nullptr;
  run.nullDriver = nullptr;
}

using bench::Percentile;

// Presents 1 and 2 end the display's opening; 3 is the game's start-up present
// after painting and grabbing the sheet.
double SheetMs(const Run& run) {
  return run.startPresents.size() >= 3 ? Ms(run.startPresents[2] - run.startPresents[1]) : -1.0;
}

void Report(const char* title, const Run& run) {
  std::vector<double> ms, threadCpu, processCpu, ledges, blossoms, polys;
  for (const Frame& f : run.frames) {
    ms.push_back(f.ms);
    threadCpu.push_back(f.threadCpuMs);
    processCpu.push_back(f.processCpuMs);
    ledges.push_back(f.ledges);
    blossoms.push_back(f.blossoms);
    polys.push_back(static_cast<double>(f.polys));
  }
  std::printf("%s: %zu frames of one %.0f s round (game-over screens: %d)\n", title,
              run.frames.size(), run.seconds, run.overScreens);
  if (run.startPresents.size() >= 3) {
    const double sheet = SheetMs(run);
    if (run.gl) {
      std::printf(
          "  display opened %.1f ms after main; texture sheet painted and grabbed in %.1f ms\n",
          Ms(run.startPresents[1] - kMainStart), sheet);
      std::printf("  first frame drawn %.1f ms after main\n", run.firstFrameAfterMain);
    } else {
      std::printf("  texture sheet without drawing (its arithmetic and front-end calls): %.1f ms\n",
                  sheet);
    }
  }
  auto line = [](const char* what, const std::vector<double>& v) {
    std::printf("  %s ms: median %.3f  p99 %.3f  max %.3f\n", what, Percentile(v, 0.5),
                Percentile(v, 0.99), Percentile(v, 1.0));
  };
  line("frame time (wall)", ms);
  line("main thread CPU per frame", threadCpu);
  if (run.gl) line("process CPU per frame (renderer threads included)", processCpu);
  std::printf("  per frame: ledges median %.0f max %.0f; blossoms median %.0f max %.0f",
              Percentile(ledges, 0.5), Percentile(ledges, 1), Percentile(blossoms, 0.5),
              Percentile(blossoms, 1));
  if (!run.gl) {
    std::printf("; polygons median %.0f max %.0f", Percentile(polys, 0.5), Percentile(polys, 1));
  }
  if (run.gl) {
    std::vector<double> calls;
    for (const Frame& f : run.frames) calls.push_back(static_cast<double>(f.drawCalls));
    std::printf("\n  draw calls per frame: median %.0f  max %.0f", Percentile(calls, 0.5),
                Percentile(calls, 1));
  }
  std::printf("\n  resident KiB by round second:");
  for (const auto& [second, kib] : run.resident) std::printf(" %d:%ld", second, kib);
  std::printf("\n  peak resident so far: %ld KiB\n", PeakKiB());
}

// Both runs play the same frames, so the polygon counts of the run without
// drawing tell how much each OpenGL frame drew. The slowest frames set against
// the heaviest ones tell the frame's own work from the machine's hiccups.
void ReportWorkAgainstTime(const Run& gl, const Run& null) {
  const size_t n = std::min(gl.frames.size(), null.frames.size());
  if (n == 0) return;
  std::vector<double> ms, polys;
  for (size_t i = 0; i < n; ++i) {
    ms.push_back(gl.frames[i].ms);
    polys.push_back(static_cast<double>(null.frames[i].polys));
  }
  // values[i] for the frames whose key[i] is at least `atLeast`.
  auto pick = [n](const std::vector<double>& values, const std::vector<double>& key,
                  double atLeast) {
    std::vector<double> picked;
    for (size_t i = 0; i < n; ++i) {
      if (key[i] >= atLeast) picked.push_back(values[i]);
    }
    return picked;
  };
  const std::vector<double> heavy = pick(ms, polys, Percentile(polys, 0.99));
  const std::vector<double> slowPolys = pick(polys, ms, Percentile(ms, 0.99));
  std::printf("Work against time (OpenGL run):\n");
  std::printf("  the 1%% heaviest frames (%.0f+ polygons): wall ms median %.3f  p90 %.3f\n",
              Percentile(polys, 0.99), Percentile(heavy, 0.5), Percentile(heavy, 0.9));
  std::printf("  the 1%% slowest frames (%.3f+ ms): polygons median %.0f (all frames: %.0f)\n",
              Percentile(ms, 0.99), Percentile(slowPolys, 0.5), Percentile(polys, 0.5));
}

// Runs `command` and reads the numbers it prints (up to `count`); negative
// figures where it fails.
std::vector<double> RunForFigures(const std::string& command, int count) {
  std::vector<double> figures(static_cast<size_t>(count), -1.0);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return figures;
  for (double& figure : figures) {
    if (std::fscanf(pipe, "%lf", &figure) != 1) break;
  }
  if (pclose(pipe) != 0) figures.assign(figures.size(), -1.0);
  return figures;
}

double RunForFigure(const std::string& command) { return RunForFigures(command, 1)[0]; }

// The first frame after main and the texture sheet, median of five fresh
// processes each: in a fresh process the display's opening costs its full
// time, and the sheet's arithmetic runs beside it.
struct FirstFrames {
  double gl1 = 0, gles2 = 0, minimalSdl = 0, minimalSdlEs2 = 0;
  double sheetGl1 = 0, sheetGles2 = 0;
};

FirstFrames MeasureFirstFrames() {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string exe(self, length > 0 ? static_cast<size_t>(length) : 0);
  const std::string folder = exe.substr(0, exe.find_last_of('/') + 1);
  std::vector<double> gl1, gles2, sdl, sdlEs2, sheetGl1, sheetGles2;
  for (int i = 0; i < 5; ++i) {
    const std::vector<double> a = RunForFigures("'" + exe + "' --first-frame gl1", 2);
    const std::vector<double> b = RunForFigures("'" + exe + "' --first-frame gles2", 2);
    gl1.push_back(a[0]);
    sheetGl1.push_back(a[1]);
    gles2.push_back(b[0]);
    sheetGles2.push_back(b[1]);
    sdl.push_back(RunForFigure("'" + folder + "bench-first-swap'"));
    sdlEs2.push_back(RunForFigure("'" + folder + "bench-first-swap' --es2"));
  }
  return {Percentile(gl1, 0.5),    Percentile(gles2, 0.5),    Percentile(sdl, 0.5),
          Percentile(sdlEs2, 0.5), Percentile(sheetGl1, 0.5), Percentile(sheetGles2, 0.5)};
}

// The two OpenGL drivers side by side, with the ES 2.0 driver's targets.
void ReportSideBySide(const Run& gl1, const Run& es2, const FirstFrames& first) {
  auto series = [](const Run& run, double Frame::*field) {
    std::vector<double> v;
    for (const Frame& f : run.frames) v.push_back(f.*field);
    return v;
  };
  auto calls = [](const Run& run) {
    std::vector<double> v;
    for (const Frame& f : run.frames) v.push_back(static_cast<double>(f.drawCalls));
    return v;
  };
  std::printf("\nThe drawing drivers side by side (ES 2.0 / OpenGL 1.1, and the targets):\n");
  std::printf("  %-44s %12s %12s %8s\n", "", "OpenGL 1.1", "ES 2.0", "ratio");
  auto row = [](const char* what, double a, double b, const char* target) {
    std::printf("  %-44s %12.3f %12.3f %8.2f  %s\n", what, a, b, a > 0 ? b / a : 0.0, target);
  };
  const auto thread1 = series(gl1, &Frame::threadCpuMs), thread2 = series(es2, &Frame::threadCpuMs);
  const auto proc1 = series(gl1, &Frame::processCpuMs), proc2 = series(es2, &Frame::processCpuMs);
  row("main-thread CPU per frame, median (ms)", Percentile(thread1, 0.5), Percentile(thread2, 0.5),
      "target <= 0.50");
  row("main-thread CPU per frame, p99 (ms)", Percentile(thread1, 0.99), Percentile(thread2, 0.99),
      "");
  row("process CPU per frame, median (ms)", Percentile(proc1, 0.5), Percentile(proc2, 0.5),
      "target <= 0.85");
  row("process CPU per frame, p99 (ms)", Percentile(proc1, 0.99), Percentile(proc2, 0.99), "");
  row("draw calls per frame, median", Percentile(calls(gl1), 0.5), Percentile(calls(es2), 0.5), "");
  row("draw calls per frame, max", Percentile(calls(gl1), 1), Percentile(calls(es2), 1), "");
  row("texture sheet, median of 5 fresh processes (ms)", first.sheetGl1, first.sheetGles2,
      "ES 2.0 target <= 15 ms");
  row("first frame after main, median of 5 (ms)", first.gl1, first.gles2, "");
  std::printf("  minimal SDL program's first present (ms): %.1f (compatibility), %.1f (ES 2.0)\n",
              first.minimalSdl, first.minimalSdlEs2);
  std::printf("  ES 2.0 driver's first frame / minimal SDL program's: %.2f  (target <= 1.20)\n",
              first.minimalSdl > 0 ? first.gles2 / first.minimalSdl : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  float seconds = 180;
  const char* firstFrameOf = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = static_cast<float>(std::atof(argv[++i]));
    } else if (std::strcmp(argv[i], "--first-frame") == 0 && i + 1 < argc) {
      firstFrameOf = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench-game [--seconds N] | --first-frame gl1|gles2\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);

  if (firstFrameOf) {
    engine::DrawingDriver driver{};
    if (!engine::DrawingDriverOfName(firstFrameOf, &driver)) return 2;
    Run run(driver == engine::DrawingDriver::OpenGL ? Drawing::OpenGL : Drawing::OpenGLES2);
    run.seconds = 0;
    RunGame(run);
    std::printf("%.2f %.2f\n", run.firstFrameAfterMain, SheetMs(run));
    return 0;
  }

  Run gl(Drawing::OpenGL);
  gl.seconds = seconds;
  RunGame(gl);
  Report("OpenGL 1.1", gl);
  std::printf("  renderer: %s\n", gl.renderer.c_str());

  Run es2(Drawing::OpenGLES2);
  es2.seconds = seconds;
  RunGame(es2);
  Report("OpenGL ES 2.0", es2);

  Run null(Drawing::Nothing);
  null.seconds = seconds;
  RunGame(null);
  Report("No drawing (logic and drawing front end)", null);
  ReportWorkAgainstTime(gl, null);
  ReportSideBySide(gl, es2, MeasureFirstFrames());
  return 0;
}
