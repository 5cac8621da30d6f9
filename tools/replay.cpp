// climber-replay: runs the real game on the virtual host (virtual clock,
// scripted keys, OpenGL through SDL's offscreen driver) and records what it
// presents: a CSV trace of the game state at every present and, on request,
// PNG screenshots of chosen frames. Two runs with the same clock and script
// give the same bytes.
//
//   climber-replay --clock START --script FILE --flips N [--driver gl1|gles2]
//                  [--trace FILE.csv] [--png-dir DIR --png-flips LIST]
//
// A "flip" is one call of FlipGraphics made by the game: the start-up present
// is flip 0, then every frame of a round and every pass of the game-over
// screen. The presents the display makes for itself while opening (clearing
// both buffers) are not flips. The run stops after N flips (exit code 0, the
// exit handlers run); it ends earlier, with the program's own exit code, when
// the script presses Escape or closes the window, or when nothing at all is
// left to happen. Bad options or an unreadable or malformed script: a message
// on standard error and exit code 2, before anything runs. --driver draws
// with the OpenGL 1.1 or the OpenGL ES 2.0 driver (by default, the one the
// game selects); both give the same bytes.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/quoted.h"
#include "base/random.h"
#include "display/clock.h"
#include "draw/draw_layer.h"
#include "game/climber.h"
#include "game/state.h"
#include "host/virtual/virtual_host.h"
#include "testing/scripted_run.h"

namespace {

constexpr const char* kUsage =
    "usage: climber-replay --clock START --script FILE --flips N [--driver gl1|gles2]\n"
    "                      [--trace FILE.csv] [--png-dir DIR --png-flips LIST]\n"
    "  --clock START    virtual clock at start-up, in ms (an int; the game seeds its\n"
    "                   random generator from it)\n"
    "  --script FILE    key script: one event a line, '<ms> down|up|press <code>',\n"
    "                   '<ms> close', '<ms> suspend', '<ms> resume', '<ms> restore'\n"
    "                   ('#' comments)\n"
    "  --flips N        stop after N presents of the game (N >= 1)\n"
    "  --driver NAME    draw with OpenGL 1.1 (gl1) or OpenGL ES 2.0 (gles2); by\n"
    "                   default the driver the game selects\n"
    "  --trace FILE     write the game state at every present as CSV\n"
    "  --png-dir DIR    write screenshots of the presents listed in --png-flips\n"
    "  --png-flips LIST comma-separated present indices (0-based, below N)\n";

constexpr const char* kTraceHeader =
    "flip,clock,screen,RoundTime,ViewBottom,ClimbRate,RowCount,RowColumn,RowWidth,"
    "NextBlossomTime,PlayerX,PlayerY,PlayerVX,PlayerVY,PlayerAngle,AirFrames,Ledges,Blossoms,"
    "Seed\n";

struct Options {
  int clock = 0;
  std::string script;
  long long flips = 0;
  bool haveDriver = false;
  engine::DrawingDriver driver = engine::DrawingDriver::OpenGL;
  std::string trace;
  std::string pngDir;
  std::set<long long> pngFlips;
};

// A bad command line: the reason, then the usage, exit code 2.
struct UsageError {
  std::string reason;
};

bool ParseInteger(const std::string& text, long long low, long long high, long long* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool haveClock = false, havePngFlips = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "-h" || name == "--help") throw UsageError{};
    if (name != "--clock" && name != "--script" && name != "--flips" && name != "--driver" &&
        name != "--trace" && name != "--png-dir" && name != "--png-flips") {
      throw UsageError{"unknown option " + engine::Quoted(name)};
    }
    if (i + 1 >= argc) throw UsageError{name + " needs a value"};
    const std::string value = argv[++i];
    long long number = 0;
    if (name == "--clock") {
      if (!ParseInteger(value, INT_MIN, INT_MAX, &number)) {
        throw UsageError{"--clock: " + engine::Quoted(value) + " is not a 32-bit integer"};
      }
      o.clock = static_cast<int>(number);
      haveClock = true;
    } else if (name == "--script") {
      o.script = value;
    } else if (name == "--flips") {
      if (!ParseInteger(value, 1, LLONG_MAX, &number)) {
        throw UsageError{"--flips: " + engine::Quoted(value) + " is not a positive integer"};
      }
      o.flips = number;
    } else if (name == "--driver") {
      if (!engine::DrawingDriverOfName(value.c_str(), &o.driver)) {
        throw UsageError{"--driver: " + engine::Quoted(value) + " is neither gl1 nor gles2"};
      }
      o.haveDriver = true;
    } else if (name == "--trace") {
      o.trace = value;
    } else if (name == "--png-dir") {
      o.pngDir = value;
    } else {  // --png-flips
      havePngFlips = true;
      size_t start = 0;
      for (;;) {
        const size_t comma = value.find(',', start);
        const std::string item = value.substr(start, comma - start);
        if (!ParseInteger(item, 0, LLONG_MAX, &number)) {
          throw UsageError{"--png-flips: " + engine::Quoted(item) + " is not a present index"};
        }
        o.pngFlips.insert(number);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    if (value.empty()) throw UsageError{name + " needs a value"};
  }
  if (!haveClock) throw UsageError{"--clock is missing"};
  if (o.script.empty()) throw UsageError{"--script is missing"};
  if (o.flips == 0) throw UsageError{"--flips is missing"};
  if (o.pngDir.empty() != !havePngFlips) {
    throw UsageError{"--png-dir and --png-flips go together"};
  }
  if (!o.pngFlips.empty() && *o.pngFlips.rbegin() >= o.flips) {
    throw UsageError{"--png-flips: " + std::to_string(*o.pngFlips.rbegin()) +
                     " is not below --flips " + std::to_string(o.flips)};
  }
  return o;
}

void WriteTraceRow(FILE* file, long long flip) {
  const game::State& g = game::GameState();
  std::fprintf(file, "%lld,%d,%s,%.9g,%d,%.9g,%d,%d,%d,%.9g,%d,%d,%.9g,%.9g,%.9g,%d,%d,%d,%d\n",
               flip, engine::MilliClock(), game::ScreenName(g.screen),
               static_cast<double>(g.RoundTime), g.ViewBottom, static_cast<double>(g.ClimbRate),
               g.RowCount, g.RowColumn, g.RowWidth, static_cast<double>(g.NextBlossomTime),
               g.PlayerX, g.PlayerY, static_cast<double>(g.PlayerVX),
               static_cast<double>(g.PlayerVY), static_cast<double>(g.PlayerAngle), g.AirFrames,
               g.LedgeList ? g.LedgeList->Count() : 0, g.BlossomList ? g.BlossomList->Count() : 0,
               engine::RandomSeed());
  if (std::ferror(file)) throw engine::RuntimeError("climber-replay: cannot write the trace");
}

std::string PngName(long long flip) {
  char name[32];
  std::snprintf(name, sizeof name, "flip_%06lld.png", flip);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  engine::host::VirtualScript script;
  try {
    options = ParseOptions(argc, argv);
  } catch (const UsageError& error) {
    if (!error.reason.empty()) std::fprintf(stderr, "climber-replay: %s\n", error.reason.c_str());
    std::fputs(kUsage, error.reason.empty() ? stdout : stderr);
    return error.reason.empty() ? 0 : 2;
  }
  try {
    script = engine::host::LoadVirtualScript(options.script);
  } catch (const engine::RuntimeError& error) {
    std::fprintf(stderr, "climber-replay: %s\n", error.what());
    return 2;
  }

  std::error_code failed;
  if (!options.pngDir.empty()) {
    std::filesystem::create_directories(options.pngDir, failed);
    if (!std::filesystem::is_directory(options.pngDir)) {
      std::fprintf(stderr, "climber-replay: cannot make the folder %s\n", options.pngDir.c_str());
      return 2;
    }
  }
  std::unique_ptr<FILE, int (*)(FILE*)> trace(nullptr, &std::fclose);
  if (!options.trace.empty()) {
    trace.reset(std::fopen(options.trace.c_str(), "w"));
    if (!trace) {
      std::fprintf(stderr, "climber-replay: cannot write %s\n", options.trace.c_str());
      return 2;
    }
    std::fputs(kTraceHeader, trace.get());
  }

  // A flip is one of the game's presents: the hook runs before the frame is
  // shown, with the frame in the back buffer.
  engine::testing::ScriptedRun run;
  run.startClock = options.clock;
  run.script = std::move(script);
  run.presents = options.flips;
  if (options.haveDriver) run.driver = options.driver;
  run.onPresent = [&](const engine::testing::Present& flip) {
    if (trace) WriteTraceRow(trace.get(), flip.index);
    if (options.pngFlips.count(flip.index)) {
      const std::string path = options.pngDir + "/" + PngName(flip.index);
      if (!engine::testing::WriteBackBufferPng(path)) {
        throw engine::RuntimeError("climber-replay: cannot write " + path);
      }
    }
    return true;
  };
  const engine::testing::RunResult result = engine::testing::RunScripted(run, game::GameMain);
  const int code = result.exitCode;
  if (trace && std::fclose(trace.release()) != 0) {
    std::fprintf(stderr, "climber-replay: cannot write %s\n", options.trace.c_str());
    return code != 0 ? code : 1;
  }
  if (result.presents < options.flips) {
    std::fprintf(stderr, "climber-replay: the game ended after %lld of %lld presents\n",
                 result.presents, options.flips);
  }
  return code;
}
