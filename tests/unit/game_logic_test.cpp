// The game's rules without OpenGL: ledge contact, crumbling and drifting, the
// spawn point, the row generator, the player's sweep and jumps, blossoms,
// vines, stems, the backdrop tint and the brick relief. State is set up
// directly; keys arrive as events; drawing goes to a recording driver.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "app/program.h"
#include "base/math.h"
#include "base/random.h"
#include "display/events.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"
#include "game/blossoms.h"
#include "game/ledges.h"
#include "game/plants.h"
#include "game/player.h"
#include "game/state.h"
#include "game/textures.h"
#include "testing/null_flat2d_driver.h"

namespace game {
namespace {

using engine::TList;

void Key(int id, int key) { engine::TEvent::Create(id, nullptr, key, 0, 0, 0, nullptr)->Emit(); }
void Press(int key) { Key(engine::EventKeyDown, key); }
void Release(int key) { Key(engine::EventKeyUp, key); }
void Tap(int key) {
  Press(key);
  Release(key);
}

class GameLogic : public ::testing::Test {
protected:
  void SetUp() override {
    engine::ResetModulesForTests();
    engine::InitEventModule();
    engine::InitPolledInputModule();
    engine::EnablePolledInput(nullptr);
    ResetGameStateForTests();
    State& g = GameState();
    g.LedgeList = std::make_shared<TList<_R>>();
    g.BlossomList = std::make_shared<TList<_B>>();
    engine::SeedRandom(20240611);
  }
  void TearDown() override {
    engine::TFlat2DGraphics::ClearCurrent();
    display_.reset();
    engine::ResetModulesForTests();
    ResetGameStateForTests();
  }

  // Drawing from here on reaches the recording driver.
  void Record() {
    display_ = driver_.CreateGraphics(800, 600, 0, 60, 0);
    driver_.SetGraphics(display_);
    driver_.keepPolys = true;
    driver_.polys.clear();
  }

  static std::shared_ptr<_R> Ledge(int x, int y, int w, int h, int e = 0) {
    auto ledge = std::make_shared<_R>();
    ledge->_C(x, y, w, h, e);
    return ledge;
  }

  // The player at rest at (x, y): the next frame finds it standing.
  static void PlacePlayer(int x, int y) {
    State& g = GameState();
    g.PlayerX = x;
    g.PlayerY = y;
    g.PlayerVX = g.PlayerVY = g.PlayerAngle = 0;
    g.AirFrames = 0;
  }

  engine::testing::NullFlat2DDriver driver_;
  std::shared_ptr<engine::TGraphics> display_;
};

// --- ledges -------------------------------------------------------------------

TEST_F(GameLogic, CollCountsTheBottomEdgeButNotTheTopOrTheSides) {
  struct Case {
    const char* what;
    int x, y;
    int contact;
  };
  // The ledge spans x 100..150, y 100..110; the box is 20 x 20.
  const Case cases[] = {
      {"resting on top", 110, 80, 0},
      {"one pixel into the top", 110, 81, 1},
      {"top edge at the bottom edge", 110, 110, 1},
      {"one pixel below", 110, 111, 0},
      {"touching the left side", 80, 95, 0},
      {"touching the right side", 150, 95, 0},
      {"one pixel into the left", 81, 95, 1},
      {"one pixel into the right", 149, 95, 1},
  };
  for (const Case& c : cases) {
    _R ledge;
    ledge.X1 = 100, ledge.Y1 = 100, ledge.X2 = 150, ledge.Y2 = 110;
    EXPECT_EQ(ledge.Coll(c.x, c.y, c.x + 20, c.y + 20), c.contact) << c.what;
    EXPECT_EQ(ledge.Z, c.contact) << c.what << ": touched only on contact";
  }
}

TEST_F(GameLogic, CollidesAsksAndMarksOnlyTheFirstLedgeInContact) {
  auto first = Ledge(100, 100, 50, 10);
  auto second = Ledge(120, 100, 50, 10);
  EXPECT_EQ(_R::Collides(125, 95, 20, 20), 1);
  EXPECT_EQ(first->Z, 1);
  EXPECT_EQ(second->Z, 0);
  // A touched ledge stays solid.
  EXPECT_EQ(_R::Collides(125, 95, 20, 20), 1);
  EXPECT_EQ(_R::Collides(300, 95, 20, 20), 0);
}

TEST_F(GameLogic, ADriftingLedgeLandedOnSinksAndDrifts) {
  auto ledge = Ledge(300, 500, 50, 10, kDrifting);
  engine::SeedRandom(7);
  const int expected = 1 - 2 * engine::RandomInt(0, 1);
  engine::SeedRandom(7);
  EXPECT_EQ(ledge->Coll(310, 481, 330, 501), 1);  // lowest row on its top row
  EXPECT_EQ(ledge->VX, expected);
  EXPECT_EQ(ledge->Y1, 501);
  EXPECT_EQ(ledge->Y2, 511);
  // The next touches change nothing.
  ledge->Coll(310, 482, 330, 502);
  EXPECT_EQ(ledge->Y1, 501);

  // Drawn at its old place, then moved for the next frame.
  GameState().ViewBottom = 600;
  _R::Draw();
  EXPECT_EQ(ledge->X1, 300 + expected);
  EXPECT_EQ(ledge->X2, 350 + expected);
}

TEST_F(GameLogic, ADriftingLedgeTouchedFirstFromTheSideOrBelowNeverDrifts) {
  auto side = Ledge(300, 500, 50, 10, kDrifting);
  auto below = Ledge(400, 500, 50, 10, kDrifting);
  EXPECT_EQ(side->Coll(281, 495, 301, 515), 1);
  EXPECT_EQ(below->Coll(410, 510, 430, 530), 1);
  // Later landings find them touched already.
  side->Coll(310, 481, 330, 501);
  below->Coll(410, 481, 430, 501);
  for (const auto& ledge : {side, below}) {
    EXPECT_EQ(ledge->Z, 1);
    EXPECT_EQ(ledge->VX, 0);
    EXPECT_EQ(ledge->Y1, 500);
  }
}

TEST_F(GameLogic, DrawRemovesCrumbledLedgesAndLedgesBelowTheView) {
  State& g = GameState();
  g.ViewBottom = 600;
  auto crumbling = Ledge(300, 400, 50, 10, kCrumbling);
  auto touchedEarly = Ledge(400, 400, 50, 10, kCrumbling);
  auto plain = Ledge(500, 400, 50, 10);
  auto atBottom = Ledge(200, 600, 50, 10);
  auto below = Ledge(200, 601, 50, 10);

  // Touched before its first Draw: its removal time is still 0.
  touchedEarly->Coll(410, 381, 430, 401);
  g.RoundTime = 1.0f;
  _R::Draw();
  EXPECT_FLOAT_EQ(crumbling->P, 3.0f);
  EXPECT_EQ(g.LedgeList->Count(), 3);  // crumbling, plain, atBottom
  EXPECT_EQ(g.LedgeList->ValueAtIndex(2), atBottom);

  // Touched at 1.0: it keeps 3.0 and goes in the first Draw after that.
  crumbling->Coll(310, 381, 330, 401);
  plain->Coll(510, 381, 530, 401);
  for (float t : {1.5f, 2.9f, 3.0f}) {
    g.RoundTime = t;
    _R::Draw();
    EXPECT_EQ(g.LedgeList->ValueAtIndex(0), crumbling) << t;
    EXPECT_FLOAT_EQ(crumbling->P, 3.0f);
    EXPECT_FLOAT_EQ(plain->P, t + 2);  // a touched plain ledge is renewed
  }
  g.RoundTime = 3.02f;
  _R::Draw();
  EXPECT_EQ(g.LedgeList->First(), plain);

  // The floor goes once the view's bottom edge is above its top.
  auto floor = Ledge(0, 500, 800, 100);
  g.ViewBottom = 500;
  _R::Draw();
  EXPECT_EQ(g.LedgeList->Last(), floor);
  g.ViewBottom = 499;
  _R::Draw();
  EXPECT_NE(g.LedgeList->Last(), floor);
}

TEST_F(GameLogic, SPosPicksAPointOnTheOutlineOfALedgeNearTheBottom) {
  State& g = GameState();
  g.ViewBottom = 600;
  Ledge(160, 300, 40, 200);  // tops in the lower 400 px of the view
  Ledge(300, 100, 50, 10);   // above them: not chosen
  Ledge(250, 400, 100, 10);
  int seen[4] = {};
  for (int n = 0; n < 400; ++n) {
    float x = 0, y = 0, a = 0;
    _R::SPos(x, y, a);
    const bool pillar = x >= 160 && x <= 200 && y >= 300 && y <= 500;
    const bool ledge = x >= 250 && x <= 350 && y >= 400 && y <= 410;
    ASSERT_TRUE(pillar || ledge) << x << "," << y;
    // The angle tells the edge: 180 top, 0 bottom, 90 left, -90 right.
    const auto r = g.LedgeList->ValueAtIndex(pillar ? 0 : 2);
    if (a == 180) {
      EXPECT_EQ(y, r->Y1);
      ++seen[0];
    } else if (a == 0) {
      EXPECT_EQ(y, r->Y2);
      ++seen[1];
    } else if (a == 90) {
      EXPECT_EQ(x, r->X1);
      ++seen[2];
    } else if (a == -90) {
      EXPECT_EQ(x, r->X2);
      ++seen[3];
    } else {
      ADD_FAILURE() << "angle " << a;
    }
  }
  for (int count : seen) EXPECT_GT(count, 0);
}

TEST_F(GameLogic, SPosFallsBackToTheLastTryAfter101) {
  State& g = GameState();
  g.ViewBottom = 1000;  // every ledge lies above the lower 400 px
  Ledge(0, 0, 10, 10);
  Ledge(100, 200, 20, 10);
  Ledge(300, 100, 30, 10);
  engine::SeedRandom(99);
  int last = 0;
  for (int n = 0; n < 101; ++n) last = engine::RandomInt(0, 2);
  const int coin = engine::RandomInt(0, 1);
  const double frac = engine::RandomRange(0, 1);
  const auto& r = g.LedgeList->ValueAtIndex(last);
  const double s = engine::RandomRange((r->X2 - r->X1) + (r->Y2 - r->Y1), 0);
  const int after = engine::RandomSeed();

  engine::SeedRandom(99);
  float x = 0, y = 0, a = 0;
  _R::SPos(x, y, a);
  EXPECT_EQ(engine::RandomSeed(), after);
  if (s < r->X2 - r->X1) {
    EXPECT_FLOAT_EQ(x, static_cast<float>(r->X1 * frac + r->X2 * (1 - frac)));
    EXPECT_EQ(y, coin ? r->Y1 : r->Y2);
    EXPECT_EQ(a, 180 * coin);
  } else {
    EXPECT_EQ(x, coin ? r->X1 : r->X2);
    EXPECT_FLOAT_EQ(y, static_cast<float>(r->Y1 * frac + r->Y2 * (1 - frac)));
    EXPECT_EQ(a, 180 * coin - 90);
  }
}

// The row generator's draws, in their order, for one row of each tier.
TEST_F(GameLogic, AddLedgeRowDrawsInOrderFromTheTierTables) {
  State& g = GameState();
  for (int row : {0, 15, 25, 35, 55, 75, 300}) {
    const int tier = std::min(row / 10, 7);
    for (int seed = 1; seed <= 20; ++seed) {
      g.LedgeList->Clear();
      g.RowCount = row;
      g.RowColumn = 1 + seed % 7;
      g.RowWidth = 1 + seed % 3;
      const int column = g.RowColumn, width = g.RowWidth;

      engine::SeedRandom(seed);
      const int mainFlags = RowFlagMask[tier] & engine::RandomInt(0, 3);
      const int k = engine::RandomInt(1, RowExtraMax[tier]);
      std::vector<std::pair<int, int>> extras;  // flags, column
      for (int c = 2; c <= k; ++c) {
        const int e = engine::RandomInt(0, 1) & RowFlagMask[tier];
        extras.emplace_back(e, engine::RandomInt(1, 7));
      }
      const int newWidth =
          std::min(std::max(width + 1 - 2 * engine::RandomInt(0, 1), 1), RowWidthMax[tier]);
      const int step = engine::RandomInt(1, newWidth + 1);
      const int newColumn =
          std::min(std::max(column + step * (1 - 2 * engine::RandomInt(0, 1)), 1), 7);

      engine::SeedRandom(seed);
      AddLedgeRow();
      const int y = 500 - 85 * row;
      ASSERT_EQ(g.LedgeList->Count(), k) << row << "/" << seed;
      const auto main = g.LedgeList->First();
      EXPECT_EQ(main->X1, 200 + 50 * column);
      EXPECT_EQ(main->X2 - main->X1, 50 * width);
      EXPECT_EQ(main->Y1, y);
      EXPECT_EQ(main->Y2, y + 10);
      EXPECT_EQ(main->E, mainFlags);
      for (int i = 0; i < k - 1; ++i) {
        const auto extra = g.LedgeList->ValueAtIndex(i + 1);
        EXPECT_EQ(extra->E, extras[i].first);
        EXPECT_EQ(extra->E & kDrifting, 0) << "extra ledges never drift";
        EXPECT_EQ(extra->X1, 200 + 50 * extras[i].second);
        EXPECT_EQ(extra->X2 - extra->X1, 50);
      }
      if (tier == 7) {
        EXPECT_EQ(k, 1) << "no extra ledges from row 70";
      }
      EXPECT_EQ(g.RowWidth, newWidth);
      EXPECT_EQ(g.RowColumn, newColumn);
    }
  }
}

// --- the player -----------------------------------------------------------------

// Rises from standing at y0 on a floor; tells the highest y, the frame it was
// reached in and the number of rising frames (frames whose sweep starts with a
// negative PlayerVY), counting from the frame after the jump was taken.
struct Jump {
  int top;
  int topFrame;
  int risingFrames;
};
Jump JumpFrom(int y0) {
  State& g = GameState();
  MovePlayer();  // finds the player standing
  EXPECT_EQ(g.PlayerY, y0);
  EXPECT_EQ(g.AirFrames, 0);
  Press(engine::KeyUp);
  Release(engine::KeyUp);
  MovePlayer();  // the jump is taken at the end of the frame
  EXPECT_EQ(g.PlayerVY, -20);
  Jump jump{g.PlayerY, 0, 0};
  for (int frame = 1; frame <= 30; ++frame) {
    if (g.PlayerVY < 0) jump.risingFrames++;
    MovePlayer();
    if (g.PlayerY < jump.top) jump.top = g.PlayerY, jump.topFrame = frame;
  }
  return jump;
}

TEST_F(GameLogic, AJumpRises100PixelsAtPositiveYAnd90AtNegativeY) {
  // Twenty rising frames; the last half-pixel travels count as a whole pixel
  // up at positive y and as nothing at negative y, so the top is reached in
  // frame 19 or 18 (frame 20's travel is 0).
  Ledge(0, 500, 800, 100);
  PlacePlayer(300, 480);
  Jump jump = JumpFrom(480);
  EXPECT_EQ(jump.top, 380);
  EXPECT_EQ(jump.topFrame, 19);
  EXPECT_EQ(jump.risingFrames, 20);

  GameState().LedgeList->Clear();
  Ledge(0, -1000, 800, 100);
  PlacePlayer(300, -1020);
  jump = JumpFrom(-1020);
  EXPECT_EQ(jump.top, -1110);
  EXPECT_EQ(jump.topFrame, 18);
  EXPECT_EQ(jump.risingFrames, 20);
}

TEST_F(GameLogic, AJumpIsTakenAtTheTopAndFiveFramesAfterButNotLater) {
  State& g = GameState();
  for (int late = 0; late <= 7; ++late) {
    g.LedgeList->Clear();
    Ledge(0, 500, 800, 100);
    PlacePlayer(300, 480);
    MovePlayer();
    Tap(engine::KeyUp);
    MovePlayer();
    for (int frame = 1; frame <= 20; ++frame) MovePlayer();
    EXPECT_EQ(g.PlayerVY, 0);  // at the top
    for (int frame = 0; frame < late; ++frame) MovePlayer();
    Tap(engine::KeyUp);
    MovePlayer();
    if (late <= 5) {
      EXPECT_EQ(g.PlayerVY, -20) << late;
    } else {
      EXPECT_GT(g.PlayerVY, 0) << late;
      MovePlayer();  // the refused press is used up
      EXPECT_GT(g.PlayerVY, 0) << late;
    }
  }
}

TEST_F(GameLogic, AHeadBumpStopsOnePixelBelowAndAllowsANewJump) {
  State& g = GameState();
  Ledge(0, 500, 800, 100);
  Ledge(280, 400, 60, 10);
  PlacePlayer(300, 480);
  MovePlayer();
  Tap(engine::KeyUp);
  MovePlayer();
  int top = g.PlayerY;
  for (int frame = 0; frame < 12 && g.PlayerVY != 0; ++frame) {
    MovePlayer();
    top = std::min(top, g.PlayerY);
    if (g.PlayerVY == 1) break;  // the bump made it 0, gravity 1
  }
  EXPECT_EQ(top, 411);
  EXPECT_EQ(g.AirFrames, 0);
}

TEST_F(GameLogic, ALongFallLandsExactlyOnATenPixelLedge) {
  State& g = GameState();
  Ledge(200, 0, 50, 10);
  PlacePlayer(210, -6000);
  for (int frame = 0; frame < 300; ++frame) {
    MovePlayer();
    ASSERT_LE(g.PlayerY, -20) << frame;
  }
  EXPECT_EQ(g.PlayerY, -20);
  EXPECT_EQ(static_cast<int>(std::fmod(g.PlayerAngle, 90.0f)), 0);
}

TEST_F(GameLogic, RunningIntoAWallStaysFlushFrameAfterFrame) {
  State& g = GameState();
  Ledge(160, 0, 40, 500);
  Ledge(600, 0, 40, 500);
  Ledge(0, 500, 800, 100);
  PlacePlayer(563, 480);
  Press(engine::KeyRight);
  for (int frame = 0; frame < 20; ++frame) {
    MovePlayer();
    if (frame >= 6) {
      EXPECT_EQ(g.PlayerX + 20, 600) << frame;
    }
  }
  Release(engine::KeyRight);
  Press(engine::KeyLeft);
  for (int frame = 0; frame < 120; ++frame) MovePlayer();
  EXPECT_EQ(g.PlayerX, 200);
  // Both arrows: no movement.
  Press(engine::KeyRight);
  MovePlayer();
  MovePlayer();
  EXPECT_EQ(g.PlayerVX, 0);
  EXPECT_EQ(g.PlayerX, 200);
  EXPECT_EQ(g.PlayerY, 480);
  EXPECT_EQ(g.PlayerAngle, 0);
}

TEST_F(GameLogic, TheSquareSpinsInTheAirAndStandsUprightOnLanding) {
  State& g = GameState();
  Ledge(0, 500, 800, 100);
  PlacePlayer(300, 480);
  MovePlayer();
  Tap(engine::KeyUp);
  MovePlayer();
  for (int frame = 1; frame <= 20; ++frame) {
    MovePlayer();
    EXPECT_EQ(g.PlayerAngle, 5.0f * frame);
  }
  MovePlayer();  // the top: vertical speed 0
  EXPECT_EQ(g.PlayerAngle, 90.0f);
  for (int frame = 0; frame < 40; ++frame) MovePlayer();
  EXPECT_EQ(g.PlayerY, 480);
  EXPECT_EQ(std::fmod(g.PlayerAngle, 90.0f), 0.0f);
}

// --- blossoms ----------------------------------------------------------------------

TEST_F(GameLogic, ABlossomWindsGrowthTimes72SegmentsIntoItsCentre) {
  Record();
  DrawBlossom(100, 100, 20, 0, 180, 0.1f);
  EXPECT_TRUE(driver_.polys.empty());

  DrawBlossom(100, 100, 20, 1, 180, 0.1f);
  ASSERT_EQ(driver_.polys.size(), 72u);
  // It starts at the anchor, straddling it on the line through the centre
  // (120, 100), and ends at the centre.
  const auto& first = driver_.polys.front().xy;
  EXPECT_NEAR(first[0], 100 + 20 * 0.1, 1e-4);
  EXPECT_NEAR(first[2], 100 - 20 * 0.1, 1e-4);
  EXPECT_NEAR(first[1], 100, 1e-4);
  const auto& last = driver_.polys.back().xy;
  EXPECT_NEAR(last[4], 120, 1e-4);
  EXPECT_NEAR(last[5], 100, 1e-4);

  // A part segment still runs to the next whole one; its inner end lies
  // beyond the centre.
  driver_.polys.clear();
  DrawBlossom(100, 100, 20, 2.5f / 72, 180, 0.1f);
  ASSERT_EQ(driver_.polys.size(), 3u);
  EXPECT_GT(driver_.polys.back().xy[4], 120);
}

TEST_F(GameLogic, TheBlossomWalkDropsBlossomsOutOfViewAndGoesOn) {
  State& g = GameState();
  g.ViewBottom = 500;
  g.RoundTime = 10;
  auto blossom = [](float y, float s) {
    auto b = std::make_shared<_B>();
    b->_C(300, y, s, 0);
    return b;
  };
  auto out1 = blossom(521, 20);
  auto edge = blossom(520, 20);  // Y - S exactly at the view's bottom: stays
  auto out2 = blossom(600, 20);
  auto in = blossom(400, 20);
  auto out3 = blossom(531, 30.5f);
  DrawBlossoms(0.1f);
  ASSERT_EQ(g.BlossomList->Count(), 2);
  EXPECT_EQ(g.BlossomList->First(), edge);
  EXPECT_EQ(g.BlossomList->Last(), in);
  EXPECT_GE(edge->U, 1);
  EXPECT_LT(edge->U, 2);
  EXPECT_EQ(edge->N, 10);
}

// --- plants --------------------------------------------------------------------------

TEST_F(GameLogic, VinesDrawTheFrontHalfOfEachTurn) {
  Record();
  State& g = GameState();
  g.ViewBottom = 600;
  // A round's first frame: 45 steps; upper angles 10..180 and 360..450 drawn
  // (exact multiples of 180 included).
  DrawVine(180, 500, 25, 50, 6);
  ASSERT_EQ(driver_.polys.size(), 28u);
  const auto& lowest = driver_.polys.front().xy;  // angles 0 to 10
  EXPECT_NEAR(lowest[0], 180 + 25 * 0.9, 1e-4);
  EXPECT_NEAR(lowest[1], 500 - 6, 1e-4);
  EXPECT_NEAR(lowest[3], 500 + 6, 1e-4);
  for (const auto& poly : driver_.polys) {
    for (float v : poly.xy) ASSERT_TRUE(std::isfinite(v));
  }

  // Steps more than 20 px below the view are skipped; a vine whose first step
  // is not below its last draws nothing.
  driver_.polys.clear();
  g.ViewBottom = 300;
  DrawVine(180, 500, 25, 100, 6);  // first 162 of 90 steps
  EXPECT_TRUE(driver_.polys.empty());
}

TEST_F(GameLogic, StemsTaperFromTheirFirstDrawnHeightAndSkipZeroLength) {
  Record();
  State& g = GameState();
  g.ViewBottom = 600;
  // Length 0 at the first drawn height 0: nothing drawn, the sprouting draws
  // still made.
  engine::SeedRandom(5);
  engine::RandomInt(0, 0);
  engine::RandomInt(0, 500);
  const int afterSprout = engine::RandomSeed();
  engine::SeedRandom(5);
  DrawStem(250, 500, 20, 0, 0.6f, 1.1f, 0, 5);
  EXPECT_TRUE(driver_.polys.empty());
  if (g.BlossomList->Count() == 0) {
    EXPECT_EQ(engine::RandomSeed(), afterSprout);
  }

  DrawStem(250, 500, 20, 100, 0.6f, 1.1f, 0, 5);
  ASSERT_EQ(driver_.polys.size(), 21u);  // heights 0, 5, ..., 100
  const auto& base = driver_.polys.front().xy;
  EXPECT_NEAR(base[2] - base[0], 10, 1e-4);  // widest at the base
  EXPECT_NEAR(base[1], 500, 1e-4);           // at the floor's top
  // The tip's upper corners have crossed over.
  const auto& tip = driver_.polys.back().xy;
  EXPECT_LT(tip[4], tip[6]);
}

TEST_F(GameLogic, AStemBlossomDrawsNothingInTheFrameItSproutsIn) {
  Record();
  State& g = GameState();
  g.ViewBottom = 600;
  g.RoundTime = 2;
  g.ClimbRate = 50;
  MakeStemShapes();
  // Find a generator state under which a stem sprouts a blossom.
  for (int seed = 1; seed < 5000 && g.BlossomList->Count() == 0; ++seed) {
    engine::SeedRandom(seed);
    driver_.polys.clear();
    DrawScenery();
  }
  ASSERT_EQ(g.BlossomList->Count(), 1);
  const auto blossom = g.BlossomList->First();
  EXPECT_EQ(blossom->N, g.RoundTime);
  // Both passes drew the same vines and stems and nothing else: the blossom
  // has growth 0 in the frame it was made in. No vertex is NaN.
  const size_t perPass = driver_.polys.size() / 2;
  size_t light = 0;
  for (const auto& poly : driver_.polys) {
    light += poly.color[1] == 192;
    for (float v : poly.xy) ASSERT_TRUE(std::isfinite(v));
  }
  EXPECT_EQ(light, perPass);
  EXPECT_EQ(driver_.polys.front().color, (std::array<int, 3>{64, 128, 32}));
}

// --- brick texture and backdrop -----------------------------------------------------

TEST_F(GameLogic, FractalWaveSumsEightOctaves) {
  for (float a : {0.0f, 13.5f, 250.0f, 4000.0f}) {
    double sines = 0, mixed = 0;
    float aa = a, bb = 37.0f, amp = 1;
    for (int k = 0; k < 8; ++k) {
      sines += amp * std::sin(aa * 0.017453292519943295);
      mixed += engine::SinDeg(aa) * amp * std::fabs(engine::CosDeg(bb));
      aa *= 1.4f, bb *= 1.4f, amp *= 0.8f;
    }
    EXPECT_NEAR(FractalWave(a, 0, 0.8f, 1.4f), sines, 1e-12) << a;
    EXPECT_EQ(FractalWave(a, 37.0f, 0.8f, 1.4f), mixed) << a;
  }
  EXPECT_EQ(FractalWave(0, 123.0f, 0.8f, 1.4f), 0);
}

TEST_F(GameLogic, BrickHeightHasFlatToppedBricksInARunningBond) {
  // The centre of a brick of row 0: the flat top plus the roughening.
  EXPECT_NEAR(BrickHeight(12.5f, 6.25f), 0.9 + 0.1 * FractalWave(250, 375, 0.8f, 1.4f), 1e-6);
  auto bevel = [](float x, float y) {
    return BrickHeight(x, y) - 0.1 * FractalWave(20 * x, 20 * (x + y), 0.8f, 1.4f);
  };
  // Row 1 is shifted by half a brick: its centre lies at x 0 and 25.
  EXPECT_NEAR(bevel(0, 18.75f), 0.9, 1e-6);
  EXPECT_NEAR(bevel(12.5f, 18.75f), 0.084375, 1e-6);  // a vertical joint
  EXPECT_NEAR(bevel(12.5f, 31.25f), 0.9, 1e-6);
  // At y 25 the row index is still that of row 1 (the product falls short).
  EXPECT_NEAR(bevel(0, 25), 0.0421875, 1e-6);
  // At a brick's corner the bevel is 0; and the height never exceeds 1.
  EXPECT_NEAR(bevel(0, 0), 0, 1e-6);
  for (int y = 0; y <= 600; y += 3) {
    for (int x = 0; x <= 300; x += 7) ASSERT_LE(BrickHeight(x, y), 1.0f);
  }
}

TEST_F(GameLogic, BrickPixelsAreLitFromTheUpperLeftAndVeinedGreen) {
  // dx, dy: the relief's forward differences; wave: the vein wave there.
  struct Case {
    float dx, dy;
    double wave;
    std::array<int, 3> rgb;
  };
  const Case cases[] = {
      {0, 0, 1.0, {198, 198, 198}},      // flat, no vein
      {0, 0, 0.0, {115, 163, 107}},      // flat, on a vein's line (vein 0.5)
      {0, 0, -0.3, {164, 184, 161}},     // flat, beside a vein (vein 0.2)
      {1, 1, 1.0, {306, 306, 306}},      // rising to the right and down: lit head-on
      {-1, -1, 1.0, {-34, -34, -34}},    // turned away from the light
      {0.2f, 0, 1.0, {224, 224, 224}},   // lighter where the relief rises to the right
      {0, 0.2f, 1.0, {224, 224, 224}},   // ... or downwards
      {-0.2f, 0, 1.0, {166, 166, 166}},  // darker where it falls
  };
  for (const Case& c : cases) {
    std::array<int, 3> rgb{};
    ShadeBrickPixel(c.dx, c.dy, c.wave, &rgb[0], &rgb[1], &rgb[2]);
    EXPECT_EQ(rgb, c.rgb) << c.dx << ", " << c.dy << ", wave " << c.wave;
  }
}

TEST_F(GameLogic, TheBackdropTurnsGreenAsThePlayerNearsTheBottom) {
  Record();
  State& g = GameState();
  g.ViewBottom = -1000;
  struct Case {
    int playerY;
    int tint;
  };
  for (const Case& c : {Case{-1000, 127}, Case{-1300, 191}, Case{-1600, 255}, Case{-1900, 319}}) {
    g.PlayerY = c.playerY;
    DrawBackdrop();
    EXPECT_EQ(driver_.color, (std::array<int, 3>{c.tint, 255, c.tint})) << c.playerY;
  }
}

}  // namespace
}  // namespace game
