// The game in virtual time with the real renderer: rounds, the lose test, the
// game-over screen and what carries over to the next round; the start-up
// pictures; and pixels of chosen frames.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/math.h"
#include "draw/image.h"
#include "game/blossoms.h"
#include "game/game_run.h"
#include "game/ledges.h"
#include "game/state.h"
#include "game/textures.h"

namespace game {
namespace {

using testing::Ended;
using testing::Pixel;
using testing::Present;
using testing::Rgb;
using testing::RunGame;
using testing::TextMask;
using testing::WhiteMask;

std::string HeightText(int viewBottom) {
  return "Height: " + std::to_string((600 - viewBottom) / 10) + "m";
}

bool Contains(const engine::TList<_R>& list, const std::shared_ptr<_R>& ledge) {
  for (const auto& l : const_cast<engine::TList<_R>&>(list)) {
    if (l == ledge) return true;
  }
  return false;
}

// One round played to its loss (brought about at the edge of the lose test),
// the game-over screen, and the next round.
TEST(Climber, ARoundItsGameOverScreenAndTheNextRound) {
  const std::string script =
      "1400 press 38\n"    // a jump from the floor
      "1600 press 82\n"    // R before the game-over screen: does not count
      "9000 press 82\n"    // R on the screen: the next round
      "10500 press 27\n";  // Escape during play

  enum class Stage { Playing, AtViewBottom, BelowIt, Over, NextRound } stage = Stage::Playing;
  int frame = 0, overPasses = 0, lastOverClock = 0, minPlayerY = 480, lostHeight = 0;
  float nextBlossomTime = 0;
  int rowColumn = 0, rowWidth = 0;
  std::weak_ptr<_R> floorLedge;
  bool sawOverBeforeFirstFrame = false;

  const auto result = RunGame(1000, script, [&](const Present& p) {
    State& g = GameState();
    if (p.screen == Screen::Start) return true;
    if (p.screen == Screen::Over) {
      EXPECT_TRUE(stage == Stage::BelowIt || stage == Stage::Over);
      if (frame == 0) sawOverBeforeFirstFrame = true;
      stage = Stage::Over;
      // "YOU LOST" blinks: absent on the first pass, then every second pass.
      const bool shown = overPasses % 2 == 1;
      EXPECT_EQ(WhiteMask(80, 200, 640, 140),
                shown ? TextMask("YOU LOST", 10, 640, 140) : std::vector<bool>(640 * 140))
          << "pass " << overPasses;
      const std::string reached = "You reached: " + std::to_string(lostHeight) + "m";
      const int w = static_cast<int>(reached.size()) * 16;
      EXPECT_EQ(WhiteMask(280, 350, w, 32), TextMask(reached, 2, w, 32));
      // The strip, untinted.
      EXPECT_EQ(Pixel(790, 0), (Rgb{14, 65, 148}));
      EXPECT_EQ(Pixel(790, 599), (Rgb{255, 255, 255}));
      if (overPasses > 0) {
        EXPECT_EQ(p.clock - lastOverClock, 200);
      }
      lastOverClock = p.clock;
      ++overPasses;
      return true;
    }

    ++frame;
    // Heights in whole metres at the top-left.
    EXPECT_EQ(WhiteMask(0, 0, 120, 16), TextMask(HeightText(g.ViewBottom), 1, 120, 16))
        << "frame " << frame << ", view bottom " << g.ViewBottom;

    switch (stage) {
      case Stage::Playing:
        if (frame == 1) {
          EXPECT_EQ(g.PlayerX, 300);
          EXPECT_EQ(g.PlayerY, 480);
          EXPECT_EQ(g.ViewBottom, 600);
          EXPECT_EQ(g.RowCount, 8);
          EXPECT_EQ(g.RoundTime, 0);
          // Walls, floor, then rows 0..7 (the last at y -95).
          EXPECT_EQ(g.LedgeList->ValueAtIndex(0), g.LeftWall);
          EXPECT_EQ(g.LeftWall->X1, 160);
          EXPECT_EQ(g.LeftWall->Y1, 0);
          EXPECT_EQ(g.RightWall->X1, 600);
          floorLedge = g.LedgeList->ValueAtIndex(2);
          EXPECT_EQ(floorLedge.lock()->Y1, 500);
          EXPECT_EQ(g.LedgeList->Last()->Y1, -95);
          // The first round's row walk starts at column 2, width 2.
          EXPECT_EQ(g.LedgeList->ValueAtIndex(3)->X1, 300);
          EXPECT_EQ(g.LedgeList->ValueAtIndex(3)->X2, 400);
          // The white 20x20 square on the floor.
          for (auto [x, y] : {std::pair{300, 480}, {319, 480}, {300, 499}, {319, 499}}) {
            EXPECT_EQ(Pixel(x, y), (Rgb{255, 255, 255})) << x << "," << y;
          }
          for (auto [x, y] : {std::pair{299, 490}, {320, 490}, {310, 479}}) {
            EXPECT_NE(Pixel(x, y), (Rgb{255, 255, 255})) << x << "," << y;
          }
        }
        // The floor goes once the view has climbed more than 100 px.
        EXPECT_EQ(Contains(*g.LedgeList, floorLedge.lock()), g.ViewBottom >= 500) << g.ViewBottom;
        minPlayerY = std::min(minPlayerY, g.PlayerY);
        if (g.ViewBottom < 500) {
          EXPECT_EQ(minPlayerY, 380) << "the jump rose 100 px";
          // On the view's bottom edge: out of sight, not lost.
          g.PlayerY = g.ViewBottom;
          g.PlayerVX = g.PlayerVY = 0;
          stage = Stage::AtViewBottom;
        }
        break;
      case Stage::AtViewBottom:
        EXPECT_GT(g.RowCount, 8) << "the round went on";
        // One pixel lower: lost at the next frame. Its velocities, angle and
        // air time carry over to the next round.
        g.PlayerY = g.ViewBottom + 1;
        g.PlayerVX = 4;
        g.PlayerVY = -3;
        g.PlayerAngle = 50;
        g.AirFrames = 9;
        nextBlossomTime = g.NextBlossomTime;
        rowColumn = g.RowColumn;
        rowWidth = g.RowWidth;
        lostHeight = (600 - g.ViewBottom) / 10;
        stage = Stage::BelowIt;
        break;
      case Stage::BelowIt: ADD_FAILURE() << "a play frame came before the game-over screen"; break;
      case Stage::Over:
        EXPECT_GE(overPasses, 10);
        stage = Stage::NextRound;
        EXPECT_EQ(g.ViewBottom, 600);
        EXPECT_EQ(g.RoundTime, 0);
        EXPECT_EQ(g.RowCount, 8);
        // The lost round's speeds moved the player 4 px right and 1 px up
        // (travel (-3 + 1) / 2), it turned on by 5 degrees and counted one
        // more frame in the air.
        EXPECT_EQ(g.PlayerX, 304);
        EXPECT_EQ(g.PlayerY, 479);
        EXPECT_EQ(g.PlayerVY, -2);
        EXPECT_EQ(g.PlayerAngle, 55);
        EXPECT_EQ(g.AirFrames, 10);
        // Drawn before it moved, at the start place with the old angle: the
        // square's corner is not white, its centre is.
        EXPECT_NE(Pixel(301, 481), (Rgb{255, 255, 255}));
        EXPECT_EQ(Pixel(310, 490), (Rgb{255, 255, 255}));
        EXPECT_EQ(g.NextBlossomTime, nextBlossomTime);
        // The row walk went on from where the lost round left it.
        EXPECT_EQ(g.LedgeList->ValueAtIndex(3)->X1, 200 + 50 * rowColumn);
        EXPECT_EQ(g.LedgeList->ValueAtIndex(3)->X2 - g.LedgeList->ValueAtIndex(3)->X1,
                  50 * rowWidth);
        break;
      case Stage::NextRound:
        // No ledge blossom until the new round has run as long as the last.
        EXPECT_LT(g.RoundTime, nextBlossomTime);
        EXPECT_EQ(g.NextBlossomTime, nextBlossomTime);
        break;
    }
    return true;
  });
  EXPECT_EQ(result.how, Ended::ProgramEnded) << result.error;
  EXPECT_EQ(result.code, 0);
  EXPECT_FALSE(sawOverBeforeFirstFrame);
  EXPECT_EQ(stage, Stage::NextRound);
  EXPECT_GT(lostHeight, 9);
}

// Starts a run in which the first round is lost at once.
bool LoseAtOnce(const Present& p, bool* lost) {
  if (p.screen == Screen::Play && !*lost) {
    GameState().PlayerY = GameState().ViewBottom + 1;
    *lost = true;
  }
  return true;
}

TEST(Climber, EscapeEndsTheGameOverScreenWithinOnePassAndACloseRequestWaitsForR) {
  {
    bool lost = false;
    int oversAfterEscape = 0;
    const auto result = RunGame(1000, "1500 press 27\n", [&](const Present& p) {
      if (p.screen == Screen::Over && p.clock > 1500) ++oversAfterEscape;
      return LoseAtOnce(p, &lost);
    });
    EXPECT_EQ(result.how, Ended::ProgramEnded) << result.error;
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(oversAfterEscape, 0);
  }
  {
    bool lost = false;
    int overs = 0, playsAfterR = 0;
    const auto result = RunGame(1000, "1500 close\n2000 press 82\n", [&](const Present& p) {
      if (p.screen == Screen::Over) ++overs;
      if (p.screen == Screen::Play && p.clock >= 2000) ++playsAfterR;
      return LoseAtOnce(p, &lost);
    });
    EXPECT_EQ(result.how, Ended::ProgramEnded) << result.error;
    EXPECT_EQ(result.code, 0);
    EXPECT_GE(overs, 4) << "the close request did not end the screen";
    EXPECT_EQ(playsAfterR, 1) << "the new round's first frame, then the end";
  }
}

// A round played from a pad: the d-pad and the left stick run (a stick
// leaning less than half way does not), A jumps, Start pressed before the
// game-over screen does not count and on it starts the next round, and Back
// ends the game.
TEST(Climber, APadRunsJumpsStartsTheNextRoundAndEndsTheGame) {
  const std::string script =
      "1100 pad 0 connect\n"
      "1200 pad 0 down right\n"
      "1400 pad 0 up right\n"
      "1450 pad 0 axis leftx -0.8\n"
      "1600 pad 0 axis leftx -0.3\n"
      "1700 pad 0 press a\n"
      "1900 pad 0 press start\n"  // before the screen: does not count
      "2600 pad 0 press start\n"
      "3500 pad 0 press back\n";
  struct Window {
    int from, to;
    float playerVX;
  };
  const Window runs[] = {{1250, 1390, 4}, {1500, 1590, -4}, {1650, 1690, 0}};
  std::vector<int> wrongRuns;
  bool jumped = false, lost = false;
  int firstOverClock = 0, nextRoundClock = 0;
  const auto result = RunGame(1000, script, [&](const Present& p) {
    State& g = GameState();
    if (p.screen == Screen::Over && firstOverClock == 0) firstOverClock = p.clock;
    if (p.screen != Screen::Play) return true;
    for (const Window& w : runs) {
      if (p.clock >= w.from && p.clock <= w.to && g.PlayerVX != w.playerVX) {
        wrongRuns.push_back(p.clock);
      }
    }
    if (p.clock >= 1700 && p.clock < 1800 && g.PlayerVY == -20) jumped = true;
    if (firstOverClock != 0 && nextRoundClock == 0) nextRoundClock = p.clock;
    if (p.clock >= 2000 && !lost) {
      g.PlayerY = g.ViewBottom + 1;
      lost = true;
    }
    return true;
  });
  EXPECT_EQ(result.how, Ended::ProgramEnded) << result.error;
  EXPECT_EQ(result.code, 0);
  EXPECT_TRUE(wrongRuns.empty()) << "PlayerVX wrong at clock " << wrongRuns.front();
  EXPECT_TRUE(jumped);
  EXPECT_GT(firstOverClock, 1900);
  EXPECT_GE(nextRoundClock, 2600);
  EXPECT_LT(nextRoundClock, 2900);
}

// PlayerY 1 stands for "no round yet": a round lost with it goes straight to
// the next round, without the game-over screen.
TEST(Climber, ARoundLostWithPlayerYOneSkipsTheGameOverScreen) {
  int plays = 0, overs = 0;
  const auto result = RunGame(1000, "", [&](const Present& p) {
    State& g = GameState();
    if (p.screen == Screen::Over) {
      ++overs;
      return false;
    }
    if (p.screen != Screen::Play) return true;
    ++plays;
    if (plays == 30) {
      g.ViewBottom = 0;
      g.PlayerY = 1;
    }
    if (plays == 31) {
      EXPECT_EQ(g.RoundTime, 0) << "a new round began";
      return false;
    }
    return true;
  });
  EXPECT_EQ(result.how, Ended::Stopped) << result.error;
  EXPECT_EQ(overs, 0);
}

// The two images hold the painted picture, and the left wall shows the
// brick image in grey 128.
void CheckStartUpPictures(const State& g) {
  const auto tile = g.TileImage->pixmaps[0];
  const auto strip = g.StripImage->pixmaps[0];
  ASSERT_EQ(tile->width, 300);
  ASSERT_EQ(tile->height, 300);
  ASSERT_EQ(strip->width, 100);
  ASSERT_EQ(strip->height, 600);
  auto rgb = [](const uint8_t* p) { return Rgb{p[0], p[1], p[2]}; };
  int flat = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      int r, gr, b;
      BrickPixel(x, y, &r, &gr, &b);
      const Rgb want{std::clamp(r, 0, 255), std::clamp(gr, 0, 255), std::clamp(b, 0, 255)};
      ASSERT_EQ(rgb(tile->PixelPtr(x, y)), want) << x << "," << y;
      flat += want == Rgb{198, 198, 198};
    }
  }
  EXPECT_GT(flat, 0) << "flat bricks without veins are grey 198";
  for (int y = 0; y < 600; ++y) {
    ASSERT_EQ(rgb(strip->PixelPtr(0, y)), rgb(strip->PixelPtr(99, y))) << y;
    const float alpha = static_cast<float>(1 - y / 600.0);
    const int a = engine::FloatToInt(alpha * 255.0);
    const int want[3] = {14, 65, 148};
    for (int c = 0; c < 3; ++c) {
      ASSERT_NEAR(strip->PixelPtr(0, y)[c], (want[c] * a + 255 * (255 - a)) / 255.0, 1) << y;
    }
  }
  EXPECT_EQ(rgb(strip->PixelPtr(0, 0)), (Rgb{14, 65, 148}));
  EXPECT_EQ(rgb(strip->PixelPtr(0, 599)), (Rgb{255, 255, 255}));
  // The left wall, anchored at x 10 and its bottom edge (y 500).
  for (auto [x, y] : {std::pair{170, 100}, {199, 10}, {160, 300}}) {
    const uint8_t* texel = tile->PixelPtr((x - 10) % 300, ((y - 500) % 300 + 300) % 300);
    const Rgb got = Pixel(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], texel[c] * 128 / 255.0, 1) << x << "," << y;
  }
}

// The start-up pictures survive a present that spoils the back buffer, and
// chosen pixels of play frames: walls, a stem, the backdrop's tint.
class ClimberPixels : public ::testing::TestWithParam<engine::DrawingDriver> {};

TEST_P(ClimberPixels, PicturesAndPixels) {
  int frame = 0, tintStep = -1;
  bool picturesChecked = false, stemChecked = false;
  std::shared_ptr<_R> floorLedge;
  struct Tint {
    int playerY;
    Rgb expected;
  };
  const Tint tints[] = {{600, {127, 255, 127}},
                        {300, {191, 255, 191}},
                        {0, {255, 255, 255}},
                        {-200, {255, 255, 255}}};

  const auto result = RunGame(
      5000, "",
      [&](const Present& p) {
        State& g = GameState();
        if (p.screen == Screen::Start) {
          // Whatever a driver leaves in the back buffer after a swap: here red.
          GLfloat clear[4];
          glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
          glClearColor(1, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
          glClearColor(clear[0], clear[1], clear[2], clear[3]);
          return true;
        }
        if (p.screen != Screen::Play) {
          ADD_FAILURE() << "the round was lost";
          return false;
        }
        ++frame;
        if (frame == 1) {
          picturesChecked = true;
          CheckStartUpPictures(g);
          floorLedge = g.LedgeList->ValueAtIndex(2);
        }

        if (!stemChecked) {
          if (g.RoundTime < 3) {
            // Nothing in the way of the stems.
            g.BlossomList->Clear();
            g.NextBlossomTime = 1e9f;
            return true;
          }
          stemChecked = true;
          EXPECT_GE(g.ViewBottom, 500);
          const double length = static_cast<double>(g.RoundTime) * g.ClimbRate;
          auto centreX = [&](int i, double h) {
            const double c0 = 20 * FractalWave(static_cast<float>(h - 2.5 + 400 * i), 0,
                                               g.StemShapes[i][0], g.StemShapes[i][1]);
            const double c5 = 20 * FractalWave(static_cast<float>(h + 2.5 + 400 * i), 0,
                                               g.StemShapes[i][0], g.StemShapes[i][1]);
            return 250 + 40 * i + (c0 + c5) / 2;
          };
          int checked = 0;
          for (int i = 0; i < 8; ++i) {
            for (double h = 22.5; h <= 47.5; h += 5) {
              const double x = centreX(i, h);
              bool clear = !(x > 145 && x < 215) && !(x > 585 && x < 655);
              for (int j = 0; j < 8; ++j) {
                if (j != i && std::abs(centreX(j, h) - x) < 12) clear = false;
              }
              if (!clear) continue;
              ++checked;
              const int row = static_cast<int>(497 - (h - 2.5) + 600 - g.ViewBottom);
              const int core = static_cast<int>(std::floor(x));
              EXPECT_EQ(Pixel(core, row), (Rgb{64, 192, 32})) << "stem " << i << " at " << h;
              EXPECT_EQ(Pixel(static_cast<int>(std::floor(x + 2.5)), row), (Rgb{64, 128, 32}))
                  << "stem " << i << " at " << h << ", length " << length;
              EXPECT_EQ(Pixel(static_cast<int>(std::floor(x - 2.5)), row), (Rgb{64, 128, 32}))
                  << "stem " << i << " at " << h;
            }
          }
          EXPECT_GT(checked, 5);
          // From now on the view stays at the start and the floor is gone, so
          // the strip's white bottom rows show the tint.
          g.LedgeList->Remove(floorLedge);
          tintStep = 0;
        } else if (tintStep > 0) {
          const Tint& t = tints[tintStep - 1];
          EXPECT_EQ(g.ViewBottom, 600);
          EXPECT_EQ(Pixel(790, 599), t.expected) << "player at " << t.playerY;
          EXPECT_EQ(Pixel(790, 598), t.expected) << "player at " << t.playerY;
        }
        if (tintStep >= 0) {
          if (tintStep == 4) return false;
          g.ClimbRate = 0;
          g.BlossomList->Clear();
          // The lose test compares with the view of the frame before: the player
          // is placed once the view is back at the start.
          if (g.ViewBottom == 600) {
            g.PlayerY = tints[tintStep].playerY;
            g.PlayerVY = 0;
            ++tintStep;
          }
        }
        return true;
      },
      {GetParam()});
  EXPECT_EQ(result.how, Ended::Stopped) << result.error;
  EXPECT_TRUE(picturesChecked);
  EXPECT_TRUE(stemChecked);
  EXPECT_EQ(tintStep, 4);
}

std::string DriverName(const ::testing::TestParamInfo<engine::DrawingDriver>& driver) {
  return engine::DrawingDriverName(driver.param);
}
INSTANTIATE_TEST_SUITE_P(, ClimberPixels,
                         ::testing::Values(engine::DrawingDriver::OpenGL,
                                           engine::DrawingDriver::OpenGLES2),
                         DriverName);

// A machine that gives no OpenGL compatibility context: start-up selects the
// OpenGL ES 2.0 driver, and the game looks the same to the byte.
TEST(Climber, WithoutACompatibilityContextTheGamePlaysOnOpenGLES2) {
  const std::string script = "1100 down 39\n1700 up 39\n1800 press 38\n";
  const auto frameAt = [&](const testing::RunSetup& setup, engine::DrawingDriver* selected) {
    std::vector<uint8_t> frame(800 * 600 * 4);
    const auto result = RunGame(
        1000, script,
        [&](const Present& p) {
          if (p.index == 3) {
            EXPECT_TRUE(engine::SelectedDrawingDriver(selected));
          }
          if (p.index < 150) return true;
          glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
          return false;
        },
        setup);
    EXPECT_EQ(result.how, Ended::Stopped) << result.error;
    return frame;
  };
  engine::DrawingDriver withoutCompatibility{}, usual{};
  const std::vector<uint8_t> es2 = frameAt({std::nullopt, true}, &withoutCompatibility);
  const std::vector<uint8_t> gl1 = frameAt({}, &usual);
  EXPECT_EQ(withoutCompatibility, engine::DrawingDriver::OpenGLES2);
  EXPECT_EQ(usual, engine::DrawingDriver::OpenGL);
  EXPECT_TRUE(es2 == gl1) << "the frames differ";
}

}  // namespace
}  // namespace game
