// Scripted runs: a program's main on the virtual host, with a start clock, a
// key script and a count of presents, called back at every present and, on
// request, writing chosen presents as PNG files. Two runs with the same clock
// and script draw the same pixels and see the same random numbers, so a
// game's tests can check its state and its pictures frame by frame.
//
//   engine::testing::ScriptedRun run;
//   run.startClock = 1000;
//   run.script = engine::host::ParseVirtualScript("500 down 39\n900 up 39\n");
//   run.presents = 120;
//   run.onPresent = [](const engine::testing::Present& p) {
//     // read the game's state, or the back buffer (GrabPixmap), here
//     return true;  // false stops the run
//   };
//   const engine::testing::RunResult result = engine::testing::RunScripted(run, MyGameMain);
//
// The virtual host's rules (host/virtual/virtual_host.h) hold: time moves only
// when the program waits, scripted events come when the clock reaches them,
// and a run in which nothing is left to happen ends.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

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
// it. Returns false to stop the run there.
using PresentFunction = std::function<bool(const Present&)>;

struct ScriptedRun {
  int startClock = 0;          // the virtual clock at start-up, in ms
  host::VirtualScript script;  // ParseVirtualScript or LoadVirtualScript
  // The run stops after this many presents (0: when the program ends).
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
};

enum class RunEnd {
  Stopped,       // after `presents` presents, or the callback returned false
  ProgramEnded,  // the program ended on its own (EndProgram, the end of main,
                 // a close request, nothing left to happen)
  Failed,        // an error reached the top (exit code -1; its message is
                 // on standard error), a PNG that could not be written included
};

struct RunResult {
  RunEnd how = RunEnd::Failed;
  int exitCode = 0;        // as the program's exit code would be
  long long presents = 0;  // presents made (and counted) in the run
};

// Runs `main` as a program runs (every layer started in order, the exit
// handlers at the end) on a new virtual host. Each run starts from a fresh
// engine, so runs may follow each other in one process; the working
// directory and the process values stay as they are. Throws RuntimeError
// when pngDir cannot be made.
RunResult RunScripted(const ScriptedRun& run, const std::function<void()>& main);

// Writes the back buffer of the display in use as an RGB PNG, top row first;
// false when there is no display or the file cannot be written.
bool WriteBackBufferPng(const std::string& path);

}  // namespace engine::testing
