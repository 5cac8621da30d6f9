// Lua games in virtual time through the player: both loop styles, the
// callbacks fed by scripted keys, require, the error screen and reloading,
// zipped games, and the same frames on every run.
#include "lua/player/lua_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "draw/image.h"
#include "draw/pixmap.h"
#include "lua/player/error_screen.h"
#include "lua/player/game_archive.h"
#include "testing/scripted_run.h"
#include "unit/zip_maker.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each run gets its own folder under the temporary directory, named by process id and test name,
// so concurrent runs and different tests never share game files.
class LuaPlayer : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lua_player_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing before creating clears anything left under the same name by an earlier run that
    // stopped before TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Parent folders are made first so names such as "lib/colors.lua" work. The stream is a
  // temporary, so the file is flushed and closed at the end of this statement, before the player
  // can read it, even when called from inside onPresent.
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // An instruction limit of 0 is passed through as is. An empty game means the fixture's folder;
  // any other path, such as a zip file, is played instead. args_ is read here, so a test sets it
  // before calling Run.
  testing::RunResult Run(testing::ScriptedRun run, long long instructions = 0,
                         const std::string& game = "") {
    TLuaPlayerOptions options;
    options.gameDir = game.empty() ? dir_.string() : game;
    // The archive opener is handed to the player as a function; the zipped-game cases depend on
    // it.
    options.openPacked = &OpenGameArchive;
    options.gameArgs = args_;
    options.limits.instructions = instructions;
    return testing::RunScripted(run, [&] { RunLuaGame(options); });
  }

  fs::path dir_;
  std::vector<std::string> args_;  // the game's arguments
};

// The top byte is masked off so results compare against 0xRRGGBB. When no pixmap is grabbed the
// result is 0, the same as black.
uint32_t PixelAt(int x, int y) {
  const PixmapRef p = GrabPixmap(x, y, 1, 1);
  return p ? static_cast<uint32_t>(p->ReadPixel(0, 0)) & 0xFFFFFF : 0;
}

// Every pixel of the current display, all 32 bits of it, is folded into one 64-bit hash by xor
// then multiply, in the FNV-1a manner, so a change in any pixel almost surely changes the digest.
uint64_t FrameDigest() {
  const PixmapRef frame = GrabPixmap(0, 0, CurrentGraphicsWidth(), CurrentGraphicsHeight());
  uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x)
      hash = (hash ^ static_cast<uint32_t>(frame->ReadPixel(x, y))) * 1099511628211ull;
  }
  return hash;
}

constexpr uint32_t kErrorBlue = 0x182048;  // the error screen's background

TEST_F(LuaPlayer, CallbacksGetTheFramesAndTheScriptedKeys) {
  Write("conf.lua", "title = 'Callbacks'\nwidth, height = 160, 120\nhertz = 50\n");
  Write("main.lua", R"(
    local held, x, loaded = false, 0, false
    function load() loaded = true end
    function keypressed(key) if key == KeyRight then held = true end end
    function keyreleased(key) if key == KeyRight then held = false end end
    function update(dt) if held then x = x + 100 * dt end end
    function draw()
      SetColor(loaded and 0 or 255, 255, 0)
      DrawRect(x, 50, 10, 10)
      if conf.width ~= GraphicsWidth() or conf.title ~= AppTitle() then DrawRect(0, 0, 160, 120) end
    end
  )");
  testing::ScriptedRun run;
  run.startClock = 1000;
  // Right is held from 1010 to 1510, 500 ms, so update moves x by 100 * 0.5 = 50 pixels.
  run.script = host::ParseVirtualScript("1010 down Right\n1510 up Right\n");
  run.presents = 40;
  std::map<long long, uint32_t> at;
  run.onPresent = [&](const testing::Present& present) {
    // The rectangle starts at x = 0, so (2, 55) lies inside it on early frames; it is green only
    // when loaded was true at draw time, and yellow otherwise.
    at[present.index] = PixelAt(2, 55);
    if (present.index == 39) {
      // Black at (0, 0) means draw skipped its full-display rectangle, so conf.width matched
      // GraphicsWidth() and conf.title matched AppTitle().
      EXPECT_EQ(PixelAt(0, 0), 0u) << "the display is conf.lua's";
      // After moving 50 pixels the 10-wide rectangle covers x 50 to 59, so 52 is inside it and 62
      // is past it.
      EXPECT_EQ(PixelAt(52, 55), 0x00FF00u) << "half a second at 100 pixels a second";
      EXPECT_EQ(PixelAt(62, 55), 0u);
    }
  };
  const testing::RunResult result = Run(run);
  // Stopped means the run ended after its 40 presents, not because the game ended.
  EXPECT_EQ(result.how, testing::RunEnd::Stopped);
  EXPECT_EQ(at[0], 0x00FF00u) << "load() ran before the first frame";
}

TEST_F(LuaPlayer, AGameThatLoopsItselfEndsWhenItsLoopDoes) {
  // Set before Run, which copies these into the options as the game's arg table.
  args_ = {"--level", "3"};
  Write("main.lua", R"(
    local colors = require("lib.colors")
    assert(require("lib.colors") == colors, "a module runs once")
    assert(#arg == 2 and arg[1] == "--level" and arg[2] == "3", "the game's arguments")
    while KeyHitCount(KeyEscape) == 0 do
      Cls()
      SetColor(colors.red, 0, 0)
      DrawRect(0, 0, 10, 10)
      FlipGraphics(-1)
    end
  )");
  // require("lib.colors") finds this file by turning the dot into a folder separator. Red 200 is
  // 0xC8, hence the 0xC80000 expected below.
  Write("lib/colors.lua", "return { red = 200 }\n");
  testing::ScriptedRun run;
  run.startClock = 0;
  run.script = host::ParseVirtualScript("300 press Escape\n");
  uint32_t seen = 0;
  run.onPresent = [&](const testing::Present&) { seen = PixelAt(5, 5); };
  const testing::RunResult result = Run(run);
  // The while loop ends once Escape has been hit, main.lua returns, and the game ends by itself
  // with exit code 0.
  EXPECT_EQ(result.how, testing::RunEnd::ProgramEnded);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(seen, 0xC80000u);
  EXPECT_GE(result.presents, 15);
}

TEST_F(LuaPlayer, AnErrorShowsItsScreenAndEscapeEndsWithMinusOne) {
  // DrawImage is given the number 42 where an image is expected, so the first draw raises an error
  // at main.lua:3.
  Write("main.lua", "function update() end\nfunction draw()\n  DrawImage(42, 0, 0)\nend\n");
  testing::ScriptedRun run;
  run.startClock = 0;
  run.script = host::ParseVirtualScript("500 press Escape\n");
  uint32_t corner = 0;
  run.onPresent = [&](const testing::Present&) { corner = PixelAt(1, 1); };
  const testing::RunResult result = Run(run);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_EQ(corner, kErrorBlue);
  // At 40 columns the message is cut after exactly 40 characters, "main.lua:3: " being 12 of them,
  // and the rest continues indented by two spaces. The traceback's tab is shown as a single space.
  const std::vector<std::string> lines = ErrorScreenLines(
      "main.lua:3: bad argument #1 to 'DrawImage' (image expected, got number)",
      "stack traceback:\n\t[C]: in function 'DrawImage'\n\tmain.lua:3: in function <main.lua:2>",
      40);
  EXPECT_EQ(lines[2], "main.lua:3: bad argument #1 to 'DrawImag");
  EXPECT_EQ(lines[3], "  e' (image expected, got number)");
  EXPECT_EQ(lines[6], " [C]: in function 'DrawImage'");
  EXPECT_EQ(lines.back(), "Escape: quit    R: reload");
}

TEST_F(LuaPlayer, RReloadsTheFixedGameAndF5ReloadsARunningOne) {
  // draw always raises an error, so the first frames show the error screen.
  Write("main.lua", "function draw() error('not yet') end\n");
  testing::ScriptedRun run;
  run.startClock = 0;
  run.script = host::ParseVirtualScript("400 press R\n800 press F5\n");
  run.presents = 70;
  std::vector<uint32_t> colors;
  run.onPresent = [&](const testing::Present& present) {
    colors.push_back(PixelAt(1, 1));
    // Written while the error screen is up; only the R at 400 makes the player load it.
    if (present.index == 5)
      Write("main.lua", "function draw() SetColor(0, 0, 255) DrawRect(0, 0, 9, 9) end\n");
    // The new main.lua loops itself; the F5 at 800 reloads a running game and picks it up.
    if (present.index == 30) {
      Write("main.lua",
            "while true do Cls() SetColor(255, 0, 0) DrawRect(0, 0, 9, 9) FlipGraphics(-1) end\n");
    }
  };
  Run(run);
  ASSERT_EQ(colors.size(), 70u);
  EXPECT_EQ(colors[3], kErrorBlue);
  EXPECT_EQ(colors[35], 0x0000FFu) << "reloaded by R";
  EXPECT_EQ(colors[69], 0xFF0000u) << "reloaded by F5, now looping itself";
}

TEST_F(LuaPlayer, TheInstructionLimitCountsFromEachPresent) {
  // A million instructions a frame in a loop of its own, well inside a
  // limit of two million for each frame; then an endless loop, stopped.
  Write("main.lua", R"(
    for frame = 1, 10 do
      local n = 0
      for i = 1, 250000 do n = n + i end
      FlipGraphics(0)
    end
    while true do end
  )");
  testing::ScriptedRun run;
  // No startClock is set here, so the ScriptedRun default is used.
  run.script = host::ParseVirtualScript("200 press Escape\n");
  uint32_t corner = 0;
  long long presents = 0;
  run.onPresent = [&](const testing::Present& present) {
    corner = PixelAt(1, 1);
    presents = present.index + 1;
  };
  // A limit of two million instructions. The count restarts at each present, so each frame's
  // million stays inside it, while the final empty loop never presents and runs into the limit.
  const testing::RunResult result = Run(run, 2'000'000);
  // More than ten presents means all ten FlipGraphics frames were shown before the limit stopped
  // the endless loop and the error screen appeared.
  EXPECT_GT(presents, 10) << "the error screen came after the ten frames";
  EXPECT_EQ(corner, kErrorBlue);
  EXPECT_EQ(result.exitCode, -1);
}

TEST_F(LuaPlayer, TheSameScriptGivesTheSameFramesEveryRun) {
  Write("conf.lua", "width, height = 160, 120");
  // The keys are fresh tables, so pairs order depends on where they are allocated. Together with
  // math.random and os.clock, the frames are only equal across runs if the player makes all of
  // these repeatable.
  Write("main.lua", R"(
    local things = {}
    for i = 1, 30 do things[{}] = i end
    function update(dt)
      for key, i in pairs(things) do things[key] = (i * 7 + math.random(100)) % 200 end
    end
    function draw()
      local n = 0
      for _, v in pairs(things) do
        n = n + 1
        SetColor(v, 255 - v, (v * 3) % 256)
        DrawRect((n * 5) % 160, v % 120, 4, 4)
      end
      DrawText(tostring(os.clock()) .. " " .. tostring(next(things)), 0, 100)
    end
  )");
  // Two runs, each with the same start clock and 20 presents.
  std::vector<std::vector<uint64_t>> digests(2);
  for (auto& run_digests : digests) {
    testing::ScriptedRun run;
    run.startClock = 12345;
    run.presents = 20;
    // run_digests is the loop's current element; it is only used while Run executes within the
    // same iteration.
    run.onPresent = [&](const testing::Present&) { run_digests.push_back(FrameDigest()); };
    Run(run);
  }
  EXPECT_EQ(digests[0].size(), 20u);
  EXPECT_EQ(digests[0], digests[1]);
  // Frames 1 and 2 differ, so the equal digests come from a moving picture and not from a still
  // one.
  EXPECT_NE(digests[0][1], digests[0][2]) << "the frames change";
}

// The game zipped in one top folder, reading a file of its own by its name;
// F5 while the archive is broken shows why on the error screen, and R
// after it is mended plays the new archive, zipped at its root.
TEST_F(LuaPlayer, AZippedGameRunsAndAReloadUnpacksTheArchiveAgain) {
  const std::string archive = (dir_ / "game.zip").string();
  // Builds the game under a top folder prefix, "my game/" first and the archive root "" later.
  // main.lua requires lib.level, which reads level.txt by a name relative to the game and so sets
  // red to 200.
  const auto game = [](const std::string& top, const std::string& green) {
    return std::vector<zip_maker::Entry>{
        zip_maker::Entry(top + "main.lua",
                         "local level = require('lib.level')\n"
                         "function draw() SetColor(level.red, " +
                             green + ", 0) DrawRect(0, 0, 9, 9) end\n"),
        zip_maker::Entry(top + "lib/level.lua",
                         "local file = ReadFile('level.txt')\n"
                         "return { red = tonumber(file:ReadLine()) }\n"),
        zip_maker::Entry(top + "level.txt", "200\n")};
  };
  ASSERT_TRUE(zip_maker::WriteZip(archive, game("my game/", "0")));
  testing::ScriptedRun run;
  run.startClock = 0;
  run.script = host::ParseVirtualScript("300 press F5\n600 press R\n");
  run.presents = 50;
  std::vector<uint32_t> colors;
  run.onPresent = [&](const testing::Present& present) {
    colors.push_back(PixelAt(1, 1));
    // The temporary stream truncates the archive to a few bytes that no longer form a valid zip.
    if (present.index == 5) std::ofstream(archive, std::ios::binary) << "PK, cut short";
    if (present.index == 25) {
      // Now the entries sit at the root and green is 255, so a working reload gives 0xC8FF00.
      ASSERT_TRUE(zip_maker::WriteZip(archive, game("", "255")));
    }
  };
  // Unlike the other cases, the game here is the archive path rather than the fixture's folder.
  const testing::RunResult result = Run(run, 0, archive);
  EXPECT_EQ(result.how, testing::RunEnd::Stopped);
  ASSERT_EQ(colors.size(), 50u);
  EXPECT_EQ(colors[3], 0xC80000u) << "the game of the archive";
  EXPECT_EQ(colors[24], kErrorBlue) << "F5: the broken archive's reason";
  EXPECT_EQ(colors[49], 0xC8FF00u) << "R: the mended archive";
}

// With watch on, a new archive reloads the game by itself.
TEST_F(LuaPlayer, WatchReloadsAZippedGameWhenItsArchiveChanges) {
  const std::string archive = (dir_ / "game.zip").string();
  const auto game = [](const std::string& blue) {
    return std::vector<zip_maker::Entry>{zip_maker::Entry(
        "main.lua", "function draw() SetColor(0, 0, " + blue + ") DrawRect(0, 0, 9, 9) end\n")};
  };
  // Blue 100 is 0x64, hence 0x000064 on the early frames.
  ASSERT_TRUE(zip_maker::WriteZip(archive, game("100")));
  testing::ScriptedRun run;
  run.startClock = 0;
  run.presents = 90;
  std::vector<uint32_t> colors;
  run.onPresent = [&](const testing::Present& present) {
    colors.push_back(PixelAt(1, 1));
    if (present.index == 10) {
      ASSERT_TRUE(zip_maker::WriteZip(archive, game("255")));
    }
  };
  // The options are built here because Run has no watch setting; arguments and limits keep their
  // defaults.
  TLuaPlayerOptions options;
  options.gameDir = archive;
  options.openPacked = &OpenGameArchive;
  options.watch = true;
  testing::RunScripted(run, [&] { RunLuaGame(options); });
  ASSERT_EQ(colors.size(), 90u);
  EXPECT_EQ(colors[5], 0x000064u);
  EXPECT_EQ(colors[89], 0x0000FFu) << "a second after the change, looked at every half second";
}

// A refused archive ends the player as a folder that cannot be opened does:
// the same exit code, the reason on one line.
TEST_F(LuaPlayer, ARefusedArchiveEndsThePlayerAsAMissingFolderDoes) {
  const std::string archive = (dir_ / "game.zip").string();
  // The second entry's name climbs out of the game with "..", which the player refuses.
  ASSERT_TRUE(zip_maker::WriteZip(
      archive, {zip_maker::Entry("main.lua", "x = 1\n"), zip_maker::Entry("../up.lua", "\n")}));
  std::vector<std::string> errors;
  std::vector<testing::RunResult> results;
  for (const std::string& game : {(dir_ / "missing").string(), archive}) {
    ::testing::internal::CaptureStderr();
    // An empty ScriptedRun has no keys; both games are expected to end the player while starting.
    results.push_back(Run(testing::ScriptedRun{}, 0, game));
    errors.push_back(::testing::internal::GetCapturedStderr());
  }
  EXPECT_EQ(results[0].how, testing::RunEnd::Failed);
  EXPECT_EQ(results[1].how, results[0].how);
  EXPECT_EQ(results[1].exitCode, results[0].exitCode);
  EXPECT_NE(errors[0].find("cannot open the game's folder"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("cannot open the game '" + archive +
                           "': an entry's name has '..' in it: '../up.lua'\n"),
            std::string::npos)
      << errors[1];
  EXPECT_EQ(std::count(errors[1].begin(), errors[1].end(), '\n'), 1) << errors[1];
  // "../up.lua" resolved against the archive's folder would land here; its absence shows the entry
  // was never written out.
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "up.lua"));
}

}  // namespace
}  // namespace engine
