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
#include "display/app_values.h"
#include "display/clock.h"
#include "display/events.h"
#include "display/gamepads.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "draw/flat2d.h"
#include "draw/image.h"
#include "draw/pixmap.h"

namespace engine::testing {
namespace {

// Clears each frame to a red that steps with the frame, at 60 frames a
// second, until Escape.
void StepsOfGrey() {
  if (!OpenGraphics(64, 48, 0, 60, 0)) throw RuntimeError(LastGraphicsError());
  for (int frame = 0; KeyHitCount(KeyEscape) == 0; ++frame) {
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

  // A callback that returns nothing, as one with GoogleTest's ASSERT_ macros
  // does, stops the run with StopRun.
  run.onPresent = [](const Present& present) {
    ASSERT_GE(present.index, 0);
    if (present.index == 6) StopRun();
  };
  EXPECT_EQ(RunScripted(run, StepsOfGrey).presents, 7);
}

TEST(ScriptedRun, ARunWithNoCountAndNoEndStopsAtTheDefaultLimit) {
  ScriptedRun run;  // StepsOfGrey runs until Escape, and none comes
  const RunResult result = RunScripted(run, StepsOfGrey);
  EXPECT_EQ(result.how, RunEnd::PresentLimit);
  EXPECT_EQ(result.presents, kDefaultPresentLimit);
  EXPECT_EQ(result.exitCode, 0);
  run.presents = -1;  // no limit: the program's own end
  run.script = host::ParseVirtualScript("300000 press Escape\n");
  EXPECT_EQ(RunScripted(run, StepsOfGrey).how, RunEnd::ProgramEnded);
}

TEST(ScriptedRun, ScriptedMouseReachesPolledInput) {
  ScriptedRun run;
  run.script = host::ParseVirtualScript(
      "100 move 12 34\n"
      "200 click left\n"
      "300 mousedown right\n"
      "400 wheel 2\n"
      "500 wheel -3\n"
      "600 mouseup 2\n"
      "700 press Escape\n");
  struct Seen {
    int x, y, leftHits, rightDown, wheel;
  };
  std::vector<Seen> seen;
  RunResult result = RunScripted(run, [&] {
    if (!OpenGraphics(64, 48, 0, 60, 0)) throw RuntimeError(LastGraphicsError());
    for (int clock = 100; clock <= 600; clock += 100) {
      while (MilliClock() < clock + 10) FlipGraphics(-1);
      seen.push_back({MouseX(), MouseY(), MouseHitCount(MouseLeftButton),
                      IsMouseDown(MouseRightButton), MouseWheel()});
    }
    SystemDriver()->MoveMouse(40, 20);  // the program moves the pointer: a move comes back
    while (KeyHitCount(KeyEscape) == 0) FlipGraphics(-1);
    seen.push_back({MouseX(), MouseY(), 0, 0, 0});
  });
  EXPECT_EQ(result.how, RunEnd::ProgramEnded);
  const std::vector<std::vector<int>> expected = {
      {12, 34, 0, 0, 0},  {12, 34, 1, 0, 0},  {12, 34, 0, 1, 0}, {12, 34, 0, 1, 2},
      {12, 34, 0, 1, -1}, {12, 34, 0, 0, -1}, {40, 20, 0, 0, 0},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((std::vector<int>{seen[i].x, seen[i].y, seen[i].leftHits, seen[i].rightDown,
                                seen[i].wheel}),
              expected[i]);
  }
}

// Pads from the script reach the polled tables and the event chain.
TEST(ScriptedRun, ScriptedPadsReachPolledInputAndEvents) {
  ScriptedRun run;
  run.script = host::ParseVirtualScript(
      "100 pad 1 connect\n"
      "200 pad 1 down A\n"
      "200 pad 1 press start\n"
      "200 pad 1 down left\n"
      "200 pad 1 axis leftx -0.5\n"
      "200 pad 1 axis righttrigger 1\n"
      "300 pad 1 up a\n"
      "300 pad 1 up 13\n"
      "400 pad 1 disconnect\n");
  struct Seen {
    int connected, aDown, aHits, startHits, hat;
    float leftX, trigger;
  };
  std::vector<Seen> seen;
  std::vector<std::string> events;
  static std::vector<std::string>* eventLog = nullptr;
  eventLog = &events;
  const RunResult result = RunScripted(run, [&] {
    AddHookFunction(
        EmitEventHook(),
        [](int, const ObjectRef& data, const ObjectRef&) -> ObjectRef {
          const auto e = std::dynamic_pointer_cast<TEvent>(data);
          if (e && e->id >= EventPadConnect && e->id <= EventPadAxis) {
            eventLog->push_back(TEvent::DescriptionForId(e->id) + " " + std::to_string(e->x) + " " +
                                std::to_string(e->data) + " " + std::to_string(e->y));
          }
          return data;
        },
        nullptr, 0);
    if (!OpenGraphics(64, 48, 0, 60, 0)) throw RuntimeError(LastGraphicsError());
    for (int clock = 100; clock <= 400; clock += 100) {
      while (MilliClock() < clock + 10) FlipGraphics(-1);
      seen.push_back({IsPadConnected(1), IsPadButtonDown(1, PadA), PadButtonHitCount(1, PadA),
                      PadButtonHitCount(1, PadStart), PadHat(1), GetPadAxis(1, PadLeftX),
                      GetPadAxis(1, PadRightTrigger)});
    }
  });
  EXPECT_EQ(result.how, RunEnd::ProgramEnded);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].connected, 1);
  EXPECT_EQ(seen[0].aDown, 0);
  EXPECT_EQ(seen[1].aDown, 1);
  EXPECT_EQ(seen[1].aHits, 1);
  EXPECT_EQ(seen[1].startHits, 1);
  EXPECT_EQ(seen[1].hat, PadHatLeft);
  EXPECT_FLOAT_EQ(seen[1].leftX, -16384.0f / 32767.0f);  // -0.5, rounded to the axis' steps
  EXPECT_FLOAT_EQ(seen[1].trigger, 1.0f);
  EXPECT_EQ(seen[2].aDown, 0);
  EXPECT_EQ(seen[2].aHits, 0);  // taken by the query before
  EXPECT_EQ(seen[2].hat, 0);
  EXPECT_FLOAT_EQ(seen[2].leftX, -16384.0f / 32767.0f);  // a stick stays where it was moved
  EXPECT_EQ(seen[3].connected, 0);
  EXPECT_FLOAT_EQ(seen[3].leftX, 0.0f);  // a pad pulled out forgets its state
  EXPECT_EQ(IsPadConnected(4), 0);       // outside the four pads: 0
  EXPECT_EQ(events, (std::vector<std::string>{"PadConnect 1 0 0", "PadButtonDown 1 0 1",
                                              "PadButtonDown 1 6 1", "PadButtonUp 1 6 0",
                                              "PadButtonDown 1 13 1", "PadAxis 1 0 -16384",
                                              "PadAxis 1 5 32767", "PadButtonUp 1 0 0",
                                              "PadButtonUp 1 13 0", "PadDisconnect 1 0 0"}));
}

// Message boxes and choosers answer from the script, in order, once their
// time has come; the run keeps what was asked and answered.
TEST(ScriptedRun, RequestersTakeTheScriptsAnswers) {
  ScriptedRun run;
  run.script = host::ParseVirtualScript(
      "0 answer yes\n"
      "0 answer cancel\n"
      "0 answer /home/player/my saves/one.sav\n"
      "0 answer\n"  // the folder chooser is cancelled
      "500 answer no\n");
  std::vector<std::string> got;
  bool hiddenSeen = false;
  const RunResult result = RunScripted(run, [&] {
    Notify("Welcome");
    got.push_back(std::to_string(Confirm("Play?")));
    got.push_back(std::to_string(Proceed("Save first?", 1)));
    got.push_back(RequestFile("Load a game", "Saves:sav", 0, "/home/player"));
    got.push_back(RequestDir("Where to?"));
    got.push_back(std::to_string(Confirm("Too soon for the next answer?")));  // closed: no
    HideMouse();
    hiddenSeen = !RunHost()->PointerVisible();
    ShowMouse();
    DelayMillis(500);
    got.push_back(std::to_string(Confirm("Quit?")));
    got.push_back(std::to_string(OpenURL("https://example.org/help")));
    got.push_back(std::to_string(Proceed("Nothing left to answer")));  // closed: cancel
  });
  EXPECT_EQ(result.how, RunEnd::ProgramEnded);
  EXPECT_EQ(got, (std::vector<std::string>{"1", "-1", "/home/player/my saves/one.sav", "", "0", "0",
                                           "1", "-1"}));
  EXPECT_TRUE(hiddenSeen);
  ASSERT_EQ(result.requests.size(), 9u);
  const std::vector<std::vector<std::string>> expected = {
      {"0", "Notify", "Welcome", "ok"},
      {"0", "Confirm", "Play?", "yes"},
      {"0", "Proceed", "Save first?", "cancel"},
      {"0", "RequestFile", "Load a game", "/home/player/my saves/one.sav"},
      {"0", "RequestDir", "Where to?", ""},
      {"0", "Confirm", "Too soon for the next answer?", ""},
      {"500", "Confirm", "Quit?", "no"},
      {"500", "OpenURL", "https://example.org/help", ""},
      {"500", "Proceed", "Nothing left to answer", ""},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const host::VirtualRequest& r = result.requests[i];
    EXPECT_EQ((std::vector<std::string>{std::to_string(r.clock), r.kind, r.text, r.answer}),
              expected[i]);
  }

  // An answer that does not fit its box fails the run.
  run.script = host::ParseVirtualScript("0 answer maybe\n");
  EXPECT_EQ(RunScripted(run, [] { Confirm("Sure?"); }).how, RunEnd::Failed);
}

// A game finds the files beside it the same way in a run as when played: by
// AppDir. The working directory is the test's own, run or no run.
TEST(ScriptedRun, AppDirIsTheProgramsFolderAndTheWorkingDirectoryStays) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::string appDir;
  std::filesystem::path workingDir;
  auto remember = [&] {
    appDir = AppDir();
    workingDir = std::filesystem::current_path();
  };
  ScriptedRun run;
  RunScripted(run, remember);
  const std::filesystem::path test = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(appDir, test.parent_path().generic_string());
  EXPECT_EQ(workingDir, before);

  const std::filesystem::path elsewhere = std::filesystem::temp_directory_path();
  run.appDir = elsewhere.string();
  RunScripted(run, remember);
  EXPECT_EQ(appDir, elsewhere.generic_string());
  EXPECT_EQ(workingDir, before);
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
