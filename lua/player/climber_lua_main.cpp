// climber-lua: plays a game written in Lua from its folder, or from a zip
// archive of it.
//
//   climber-lua [--watch] <game folder or .zip> [game's arguments]
//   climber-lua --clock START --presents N [--script FILE] [--trace FILE]
//               [--png-dir DIR --png-presents LIST] [--driver gl1|gles2] <game folder or .zip>
//               [game's arguments]
//
// The first form plays the game in a window (F5 reloads it; --watch reloads
// it whenever one of its .lua files changes, or its archive). A zipped game
// (main.lua at the archive's root or in its one top folder) is unpacked into
// a temporary folder, removed at the end, and unpacked again for a reload; an
// archive that is broken, or holds what is refused (names outside the
// folder, links, encrypted entries, over 10,000 entries or 1 GiB unpacked),
// is not played: the reason on one line, as for a missing folder. The second runs it on the
// virtual host, as a game's tests do: the clock starts at START and moves
// only when the game waits, the script's keys, mouse and pads come at their
// times, and the run stops after N presents. --trace writes a line for every
// present (its number, the clock, and a digest of the frame's pixels), so
// that two runs can be compared byte for byte; --png-dir writes the presents
// listed; a game that runs 100 million instructions between two presents
// stops with an error there. What follows the folder is the game's own (its
// global table `arg`). Without a folder, the game in the folder "game"
// beside the program is played. Bad options: a message and exit code 2.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/clock.h"
#include "display/graphics.h"
#include "draw/draw_layer.h"
#include "draw/image.h"
#include "draw/pixmap.h"
#include "lua/player/game_archive.h"
#include "lua/player/lua_player.h"
#include "testing/scripted_run.h"

namespace {

constexpr const char* kUsage =
    "usage: climber-lua [--watch] <game folder or .zip> [game's arguments]\n"
    "       climber-lua --clock START --presents N [--script FILE] [--trace FILE]\n"
    "                   [--png-dir DIR --png-presents LIST] [--driver gl1|gles2]\n"
    "                   <game folder or .zip> [game's arguments]\n";

// The player's options: a zipped game plays too.
engine::TLuaPlayerOptions ZipsToo() {
  engine::TLuaPlayerOptions options;
  options.openPacked = &engine::OpenGameArchive;
  return options;
}

struct Options {
  engine::TLuaPlayerOptions player = ZipsToo();
  bool virtualRun = false;
  int clock = 0;
  long long presents = 0;
  std::string script, trace, pngDir;
  std::set<long long> pngPresents;
  bool driverChosen = false;
  engine::DrawingDriver driver = engine::DrawingDriver::OpenGL;
};

struct UsageError {
  std::string reason;
};

long long Integer(const std::string& option, const std::string& text, long long low,
                  long long high) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || value < low || value > high) {
    throw UsageError{option + ": '" + text + "' is not a whole number from " + std::to_string(low)};
  }
  return value;
}

Options Parse(int argc, char** argv) {
  Options o;
  bool clockGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--watch") {
      o.player.watch = true;
      continue;
    }
    if (name.rfind("--", 0) != 0) {  // the folder: the rest is the game's
      o.player.gameDir = name;
      o.player.gameArgs.assign(argv + i + 1, argv + argc);
      break;
    }
    if (i + 1 >= argc) throw UsageError{name + " needs a value"};
    const std::string value = argv[++i];
    if (name == "--clock") {
      o.clock = static_cast<int>(Integer(name, value, INT_MIN, INT_MAX));
      clockGiven = true;
    } else if (name == "--presents") {
      o.presents = Integer(name, value, 1, LLONG_MAX);
    } else if (name == "--script") {
      o.script = value;
    } else if (name == "--trace") {
      o.trace = value;
    } else if (name == "--png-dir") {
      o.pngDir = value;
    } else if (name == "--png-presents") {
      size_t start = 0;
      while (start <= value.size()) {
        const size_t comma = std::min(value.find(',', start), value.size());
        o.pngPresents.insert(Integer(name, value.substr(start, comma - start), 0, LLONG_MAX));
        start = comma + 1;
      }
    } else if (name == "--driver") {
      if (!engine::DrawingDriverOfName(value.c_str(), &o.driver))
        throw UsageError{"--driver: gl1 or gles2"};
      o.driverChosen = true;
    } else {
      throw UsageError{"unknown option " + name};
    }
  }
  o.virtualRun =
      clockGiven || o.presents > 0 || !o.script.empty() || !o.trace.empty() || !o.pngDir.empty();
  if (o.virtualRun && (!clockGiven || o.presents == 0))
    throw UsageError{"a virtual run needs --clock and --presents"};
  if (!o.pngPresents.empty() && o.pngDir.empty())
    throw UsageError{"--png-presents needs --png-dir"};
  if (o.virtualRun && o.player.watch) throw UsageError{"--watch is for a game played in a window"};
  return o;
}

// FNV-1a over the frame's red, green and blue, row by row.
uint64_t FrameDigest() {
  const engine::PixmapRef frame =
      engine::GrabPixmap(0, 0, engine::CurrentGraphicsWidth(), engine::CurrentGraphicsHeight());
  uint64_t hash = 14695981039346656037ull;
  if (!frame) return hash;
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      const uint32_t argb = static_cast<uint32_t>(frame->ReadPixel(x, y));
      for (const int shift : {16, 8, 0}) {
        hash = (hash ^ ((argb >> shift) & 0xFF)) * 1099511628211ull;
      }
    }
  }
  return hash;
}

// In a virtual run a game that never waits would never end: past this
// many instructions between two presents it stops with an error.
constexpr long long kVirtualInstructionLimit = 100'000'000;

int RunVirtually(Options o) {
  o.player.limits.instructions = kVirtualInstructionLimit;
  engine::testing::ScriptedRun run;
  run.startClock = o.clock;
  run.presents = o.presents;
  if (!o.script.empty()) run.script = engine::host::LoadVirtualScript(o.script);
  run.pngDir = o.pngDir;
  run.pngPresents = o.pngPresents;
  if (o.driverChosen) run.driver = o.driver;
  FILE* trace = nullptr;
  if (!o.trace.empty()) {
    trace = std::fopen(o.trace.c_str(), "wb");
    if (!trace) {
      std::fprintf(stderr, "climber-lua: cannot write %s\n", o.trace.c_str());
      return 2;
    }
    std::fprintf(trace, "present,clock,frame\n");
    run.onPresent = [&](const engine::testing::Present& present) {
      std::fprintf(trace, "%lld,%d,%016llx\n", present.index, present.clock,
                   static_cast<unsigned long long>(FrameDigest()));
    };
  }
  const engine::testing::RunResult result =
      engine::testing::RunScripted(run, [&] { engine::RunLuaGame(o.player); });
  if (trace) std::fclose(trace);
  return result.how == engine::testing::RunEnd::Stopped ? 0 : result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = Parse(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "climber-lua: %s\n%s", error.reason.c_str(), kUsage);
    return 2;
  }
  if (options.virtualRun) {
    try {
      return RunVirtually(options);
    } catch (const engine::RuntimeError& error) {
      std::fprintf(stderr, "climber-lua: %s\n", error.what());
      return 2;
    }
  }
  return engine::RunProgram(argc, argv, [&] {
    // The program works in its own folder: a folder named on the command
    // line is found from where the program was started.
    if (options.player.gameDir.empty()) {
      options.player.gameDir = engine::AppDir() + "/game";
    } else if (std::filesystem::path(options.player.gameDir).is_relative()) {
      options.player.gameDir =
          (std::filesystem::path(engine::LaunchDir()) / options.player.gameDir).string();
    }
    engine::RunLuaGame(options.player);
  });
}
