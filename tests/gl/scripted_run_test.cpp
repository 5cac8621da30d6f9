// Scripted runs of a small program on the virtual host: which presents count,
// the ways a run ends, the pictures it writes, and runs that follow each
// other in one process giving the same frames.
#include "testing/scripted_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/random.h"
#include "display/clock.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"
#include "draw/image.h"
#include "draw/pixmap.h"

namespace engine::testing {
namespace {

constexpr int kEscape = 27;

// Clears each frame to a red that steps with the frame, at 60 frames a
// second, until Escape.
void StepsOfGrey() {
  if (!OpenGraphics(64, 48, 0, 60, 0)) throw RuntimeError(LastGraphicsError());
  for (int frame = 0; KeyHitCount(kEscape) == 0; ++frame) {
    SetClsColor(frame * 10 % 256, 0, 0);
    Cls();
    FlipGraphics(-1);
  }
}

int RedAt(int x, int y) {
  const PixmapRef rgb = GrabPixmap(x, y, 1, 1)->Convert(PixelFormatRGB888);
  return rgb->pixels[0];
}

TEST(ScriptedRun, CountsTheProgramsPresentsAndEndsWithIt) {
  ScriptedRun run;
  run.startClock = 5000;
  run.script = host::ParseVirtualScript("5200 press 27\n");
  std::vector<int> clocks, reds;
  run.onPresent = [&](const Present& present) {
    EXPECT_EQ(present.index, static_cast<long long>(clocks.size()));
    clocks.push_back(present.clock);
    reds.push_back(RedAt(10, 10));
    return true;
  };
  const RunResult result = RunScripted(run, StepsOfGrey);

  EXPECT_EQ(result.how, RunEnd::ProgramEnded);
  EXPECT_EQ(result.exitCode, 0);
  // The display's own clearing presents are not counted: present 0 is the
  // program's first frame, at the start clock, in its own colour.
  ASSERT_FALSE(clocks.empty());
  EXPECT_EQ(clocks.front(), 5000);
  EXPECT_EQ(reds[0], 0);
  EXPECT_EQ(reds[1], 10);
  // One every 16 2/3 ms from 5000; at 5200 the loop sees Escape.
  EXPECT_EQ(result.presents, 12);
  EXPECT_EQ(clocks.back(), 5183);
}

TEST(ScriptedRun, StopsAfterItsPresentsOrWhenTheCallbackSaysSo) {
  ScriptedRun run;
  run.presents = 4;
  EXPECT_EQ(RunScripted(run, StepsOfGrey).how, RunEnd::Stopped);
  EXPECT_EQ(RunScripted(run, StepsOfGrey).presents, 4);

  run.presents = 0;
  run.onPresent = [](const Present& present) { return present.index < 2; };
  const RunResult result = RunScripted(run, StepsOfGrey);
  EXPECT_EQ(result.how, RunEnd::Stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.presents, 3);
}

TEST(ScriptedRun, AnErrorFailsTheRun) {
  const RunResult result =
      RunScripted(ScriptedRun{}, [] { throw RuntimeError("scripted_run_test: planted error"); });
  EXPECT_EQ(result.how, RunEnd::Failed);
  EXPECT_EQ(result.exitCode, -1);
}

TEST(ScriptedRun, WritesTheChosenPresentsAsPictures) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "climber_scripted_run_test";
  std::filesystem::remove_all(dir);
  ScriptedRun run;
  run.presents = 3;
  run.pngPresents = {0, 2};
  run.pngDir = dir.string();
  EXPECT_EQ(RunScripted(run, StepsOfGrey).how, RunEnd::Stopped);
  EXPECT_GT(std::filesystem::file_size(dir / "present_000000.png"), 0u);
  EXPECT_GT(std::filesystem::file_size(dir / "present_000002.png"), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "present_000001.png"));

  // A picture that cannot be written fails the run; a folder that cannot be
  // made is refused before it starts.
  run.pngPresents = {1};
  run.onPresent = [&](const Present&) {
    std::filesystem::remove_all(dir);
    return true;
  };
  EXPECT_EQ(RunScripted(run, StepsOfGrey).how, RunEnd::Failed);
  run.pngDir = "/proc/version/pictures";
  EXPECT_THROW(RunScripted(run, StepsOfGrey), RuntimeError);
}

TEST(ScriptedRun, RunsInOneProcessStartFresh) {
  // Each run seeds from its start clock and draws the same numbers.
  auto draws = [](int clock) {
    ScriptedRun run;
    run.startClock = clock;
    run.presents = 5;
    std::vector<int> seen;
    run.onPresent = [&](const Present&) {
      seen.push_back(RandomInt(1, 1000000));
      return true;
    };
    RunScripted(run, [] {
      SeedRandom(MilliClock());
      StepsOfGrey();
    });
    return seen;
  };
  const std::vector<int> first = draws(1234);
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(draws(1234), first);
  EXPECT_NE(draws(4321), first);
}

}  // namespace
}  // namespace engine::testing
