// The square game's tests: the real game on the engine's virtual host, with
// keys from a script and the clock moving only as the game waits, so every
// run gives the same frames.
#include "square_game.h"

#include <gtest/gtest.h>

#include <array>
#include <climber/engine.h>
#include <climber/testing/scripted_run.h>
#include <utility>
#include <vector>

namespace {

using engine::testing::Present;
using engine::testing::RunEnd;
using engine::testing::RunScripted;
using engine::testing::ScriptedRun;
using square_game::GameState;

// The colour of the back buffer at (x, y), the frame about to be shown.
std::array<int, 3> PixelAt(int x, int y) {
  const engine::PixmapRef rgb = engine::GrabPixmap(x, y, 1, 1)->Convert(engine::PixelFormatRGB888);
  return {rgb->pixels[0], rgb->pixels[1], rgb->pixels[2]};
}

TEST(SquareGame, RightHeldMovesTheSquareTwoPixelsAFrame) {
  ScriptedRun run;
  run.startClock = 1000;
  // Right from 1100 to 1600 ms: half a second, about 30 frames.
  run.script = engine::host::ParseVirtualScript("1100 down Right\n1600 up Right\n");
  run.presents = 60;
  std::vector<int> xs;
  run.onPresent = [&](const Present&) {
    xs.push_back(GameState().x);
    return true;
  };
  ASSERT_EQ(RunScripted(run, square_game::GameMain).how, RunEnd::Stopped);

  ASSERT_EQ(xs.size(), 60u);
  EXPECT_EQ(xs.front(), 152);  // the middle of the window
  int moves = 0;
  for (size_t i = 1; i < xs.size(); ++i) {
    ASSERT_TRUE(xs[i] == xs[i - 1] || xs[i] == xs[i - 1] + 2) << "frame " << i;
    moves += xs[i] != xs[i - 1];
  }
  // One move a frame while the key was down: the frames are 16 ms apart.
  EXPECT_EQ(moves, 500 / 16);
}

TEST(SquareGame, TheSquareIsDrawnWhereTheGameSaysItIs) {
  ScriptedRun run;
  // Left and up, held. (Keys pressed at the start clock itself come while
  // the display opens, and opening it forgets the keys held before.)
  run.script = engine::host::ParseVirtualScript("10 down Left\n10 down Up\n");
  run.presents = 100;
  int checked = 0;
  run.onPresent = [&](const Present&) {
    const square_game::State& s = GameState();
    EXPECT_EQ(PixelAt(s.x, s.y), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(PixelAt(s.x + 15, s.y + 15), (std::array<int, 3>{255, 255, 255}));
    if (s.x + 16 < square_game::kWidth) {
      EXPECT_EQ(PixelAt(s.x + 16, s.y), (std::array<int, 3>{30, 60, 120}));
    }
    ++checked;
    return true;
  };
  RunScripted(run, square_game::GameMain);
  EXPECT_EQ(checked, 100);
  // Held long enough, the square stops at the window's top-left corner.
  EXPECT_EQ(GameState().x, 0);
  EXPECT_EQ(GameState().y, 0);
}

TEST(SquareGame, AClickPutsTheSquareUnderThePointer) {
  ScriptedRun run;
  run.script = engine::host::ParseVirtualScript(
      "500 move 100 80\n"
      "600 click left\n"
      "700 move 5 236\n"  // near the bottom-left corner: the square stays inside
      "800 click left\n"
      "900 press Escape\n");
  std::vector<std::pair<int, std::array<int, 2>>> places;  // by clock
  run.onPresent = [&](const Present& present) {
    places.push_back({present.clock, {GameState().x, GameState().y}});
  };
  ASSERT_EQ(RunScripted(run, square_game::GameMain).how, RunEnd::ProgramEnded);
  const auto placeAt = [&](int clock) {
    for (const auto& [at, place] : places) {
      if (at >= clock) return place;
    }
    return std::array<int, 2>{-1, -1};
  };
  EXPECT_EQ(placeAt(500), (std::array<int, 2>{152, 112}));  // a move alone does nothing
  EXPECT_EQ(placeAt(700), (std::array<int, 2>{92, 72}));
  EXPECT_EQ(placeAt(890), (std::array<int, 2>{0, square_game::kHeight - square_game::kSize}));
}

TEST(SquareGame, EscapeEndsTheGame) {
  ScriptedRun run;
  run.script = engine::host::ParseVirtualScript("500 press Escape\n");
  const engine::testing::RunResult result = RunScripted(run, square_game::GameMain);
  EXPECT_EQ(result.how, RunEnd::ProgramEnded);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.presents, GameState().frames);
}

}  // namespace
