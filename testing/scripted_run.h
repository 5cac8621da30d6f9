// Scripted runs: a program's main on the virtual host, with a start clock, a
// key script and a count of presents, called back at every present and, on
// request, writing chosen presents as PNG files. Two runs with the same clock
// and script draw the same pixels and see the same random numbers, so a
// game's tests can check its state and its pictures frame by frame.
//
//   engine::testing::ScriptedRun run;
//   run.startClock = 1000;
//   run.script = engine::host::ParseVirtualScript("500 down Right\n900 up Right\n");
//   run.presents = 120;
//   run.onPresent = [](const engine::testing::Present& p) {
//     // read the game's state, or the back buffer (GrabPixmap), here;
//     // GoogleTest's ASSERT_ macros work, and StopRun() ends the run
//   };
//   const engine::testing::RunResult result = engine::testing::RunScripted(run, MyGameMain);
//
// The virtual host's rules (host/virtual/virtual_host.h) hold: time moves only
// when the program waits, scripted events come when the clock reaches them,
// and a run in which nothing is left to happen ends. AppFile and AppDir name
// the running program (the test) or the folder the run names, so a game that
// finds the files shipping beside it from AppDir finds them the same way in
// its tests as when it is played. The working directory stays as it is.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "draw/draw_layer.h"
#include "host/virtual/virtual_host.h"

namespace engine::testing {

// What the callback is told at each present.
struct Present {
  // 0, 1, 2, ...: the program's presents, its FlipGraphics calls while the
  // display OpenGraphics opened is the current one. The two presents a
  // display makes while it opens, clearing both of its buffers, are not
  // counted.
  long long index = 0;
  int clock = 0;  // the virtual clock
};

// Called at every present, before the frame is shown: the back buffer holds
// it. A callback returns nothing (the run goes on unless it calls StopRun) or
// a bool (false stops the run there).
class PresentFunction {
public:
  PresentFunction() = default;
  template <class F>
  requires std::invocable<F&, const Present&> PresentFunction(
      F f) {  // implicit, as a lambda converts to std::function
    if constexpr (std::is_void_v<std::invoke_result_t<F&, const Present&>>) {
      call_ = [f = std::move(f)](const Present& p) mutable {
        f(p);
        return true;
      };
    } else {
      call_ = [f = std::move(f)](const Present& p) mutable { return static_cast<bool>(f(p)); };
    }
  }
  explicit operator bool() const { return static_cast<bool>(call_); }
  bool operator()(const Present& present) const { return call_(present); }

private:
  std::function<bool(const Present&)> call_;
};

// The virtual host of the run under way (its clock, the pointer's
// visibility, the requests so far); null outside a run.
host::VirtualHost* RunHost();

// Ends the run after the present being handled (called from a callback; a
// call outside a run does nothing).
void StopRun();

// The presents a run makes at most when it sets no count of its own: a
// program with a frame timer and no end of its own would otherwise run for
// ever.
constexpr long long kDefaultPresentLimit = 10'000;

struct ScriptedRun {
  int startClock = 0;          // the virtual clock at start-up, in ms
  host::VirtualScript script;  // ParseVirtualScript or LoadVirtualScript
  // The run stops after this many presents. 0: when the program ends, or
  // after kDefaultPresentLimit presents (RunEnd::PresentLimit); below 0: only
  // when the program ends.
  long long presents = 0;
  PresentFunction onPresent;
  // Presents written as PNG files (RGB, top row first), named
  // present_000042.png, into pngDir (made when missing).
  std::set<long long> pngPresents;
  std::string pngDir;
  // The drawing driver to draw with; by default the one the engine selects.
  // As with ChooseDrawingDriver: a driver this build lacks is not chosen, and
  // one the host cannot serve makes OpenGraphics fail.
  std::optional<DrawingDriver> driver;
  // The program's folder for the run (AppDir); empty: the folder of the
  // running program.
  std::string appDir;
  // The sound the program plays, recorded from the start of the run: 16-bit
  // stereo at host::kAudioRate, frame f being the sound at f / 48 virtual ms
  // (the same script gives the same samples in every run). Kept in
  // RunResult::sound when recordSound is set; written as a WAV file when
  // soundFile names one (a file that cannot be written fails the run).
  bool recordSound = false;
  std::string soundFile;
};

enum class RunEnd {
  Stopped,       // after `presents` presents, or the callback stopped it
  PresentLimit,  // no count was set and the program was still running after
                 // kDefaultPresentLimit presents (said on standard error)
  ProgramEnded,  // the program ended on its own (EndProgram, the end of main,
                 // a close request, nothing left to happen)
  Failed,        // an error reached the top (exit code -1; its message is
                 // on standard error), a PNG that could not be written included
};

struct RunResult {
  RunEnd how = RunEnd::Failed;
  int exitCode = 0;        // as the program's exit code would be
  long long presents = 0;  // presents made (and counted) in the run
  // The message boxes, choosers and addresses the program asked for, in order,
  // with the answers the script gave.
  std::vector<host::VirtualRequest> requests;
  // The recorded sound (left, right, ...), when the run asked for it.
  std::vector<int16_t> sound;
};

// Runs `main` as a program runs (every layer started in order, the exit
// handlers at the end) on a new virtual host. Each run starts from a fresh
// engine, so runs may follow each other in one process; the working
// directory stays as it is. Throws RuntimeError when pngDir cannot be made.
RunResult RunScripted(const ScriptedRun& run, const std::function<void()>& main);

// Writes the back buffer of the display in use as an RGB PNG, top row first;
// false when there is no display or the file cannot be written.
bool WriteBackBufferPng(const std::string& path);

}  // namespace engine::testing
