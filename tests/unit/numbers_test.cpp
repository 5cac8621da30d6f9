// The random generator (known values, seed rules, agreement with the standard
// library's minimal-standard engine, bounds of the derived draws) and the
// numeric helpers' exact conventions: degrees, tie rules with -0.0 and NaN,
// truncation with defined results for NaN and out-of-range values. Built with
// UndefinedBehaviorSanitizer, so an undefined conversion fails the run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "base/error.h"
#include "base/math.h"
#include "base/random.h"
#include "display/clock.h"
#include "unit/fake_host.h"

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRandomForTests(); }
};

TEST_F(RandomTest, FirstStepsAfterSeedOneAndTheUnitValueTheyMake) {
  EXPECT_EQ(RandomSeed(), 4660);  // before any seeding
  // Seed 1 and one step of RandomUnitFloat give 48271, the minimal-standard multiplier times 1; a
  // second step gives 48271 squared modulo 2147483647, which is 182605794.
  SeedRandom(1);
  RandomUnitFloat();
  EXPECT_EQ(RandomSeed(), 48271);
  RandomUnitFloat();
  EXPECT_EQ(RandomSeed(), 182605794);

  SeedRandom(1);
  // RandomUnit takes two steps and builds one double from both states, so its value is fixed by
  // the pair traced above.
  EXPECT_EQ(RandomUnit(), (48268 + 182605792 / 134217728.0) / 536870912.0);
  EXPECT_EQ(RandomSeed(), 182605794);  // exactly two steps
}

TEST_F(RandomTest, SeedRules) {
  const struct {
    int seed, state;
  } cases[] = {{0, 4660},        {-1, 4660}, {2147483647, 4660}, {INT_MIN, 4660},
               {-5, 2147483643}, {1, 1},     {123456, 123456},   {2147483646, 2147483646}};
  // A negative seed becomes seed + 2147483648, so -5 gives 2147483643; where the result is 0 or
  // 2147483647, which the minimal-standard engine cannot hold, as for 0, -1, INT_MIN and
  // 2147483647, the state is 4660 instead.
  for (const auto& c : cases) {
    SeedRandom(c.seed);
    EXPECT_EQ(RandomSeed(), c.state) << "seed " << c.seed;
  }
}

TEST_F(RandomTest, StepAgreesWithStandardMinimalStandardEngineForAMillionSteps) {
  for (int seed : {1, 4660, 2147483646, 987654321}) {
    SeedRandom(seed);
    // Seeds in 1..2147483646 give std::minstd_rand the same state, and each RandomUnitFloat is one
    // step, so the two sequences must match state for state over 250000 draws per seed.
    std::minstd_rand reference(static_cast<std::minstd_rand::result_type>(seed));
    int mismatches = 0;
    for (int i = 0; i < 250000; ++i) {
      RandomUnitFloat();
      if (RandomSeed() != static_cast<int>(reference())) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << "seed " << seed;
  }
}

TEST_F(RandomTest, DrawsStayInTheirBoundsAndEachTakesTwoSteps) {
  SeedRandom(20240601);
  std::set<int> dice, reversed;
  for (int i = 0; i < 20000; ++i) {
    const double u = RandomUnit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    // The bounds may come in either order: RandomRange(5, 2) draws from [2, 5).
    const double r = RandomRange(5, 2);
    ASSERT_GE(r, 2.0);
    ASSERT_LT(r, 5.0);
    dice.insert(RandomInt(1, 6));
    // A reversed pair is inclusive at both ends too, so RandomInt(1, 0) must yield both 0 and 1.
    reversed.insert(RandomInt(1, 0));
    ASSERT_EQ(RandomInt(3, 3), 3);
    ASSERT_EQ(RandomRange(2, 2), 2.0);
    const int wide = RandomInt(INT_MIN, -1);  // the widest span that fits
    ASSERT_LT(wide, 0);
    // Spans of 2^31 values, upward or downward, must not overflow int.
    const int wideDown = RandomInt(INT_MAX, 0);
    ASSERT_GE(wideDown, 0);
  }
  EXPECT_EQ(dice, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(reversed, (std::set<int>{0, 1}));

  // RandomInt(a, b) with b < a uses the same unit value as the upward case.
  for (int seed : {7, 99, 31337}) {
    SeedRandom(seed);
    const double u = RandomUnit();
    const int afterUnit = RandomSeed();
    SeedRandom(seed);
    // From 20 down to 10 spans 11 values, so u = 0.5 gives 10 + 5 = 15, the same as RandomInt(10,
    // 20) would.
    EXPECT_EQ(RandomInt(20, 10), 10 + static_cast<int>(u * 11));
    EXPECT_EQ(RandomSeed(), afterUnit);
    SeedRandom(seed);
    EXPECT_EQ(RandomInt(10, 20), 10 + static_cast<int>(u * 11));
    SeedRandom(seed);
    EXPECT_EQ(RandomRange(-3, 9), -3 + u * 12);
    EXPECT_EQ(RandomSeed(), afterUnit);
  }
}

TEST(NumbersTest, DegreesAndLibraryFunctions) {
  // Angles are in degrees and ATan2Deg takes y first: (1, 0) points straight up, giving 90.
  EXPECT_EQ(ATan2Deg(1, 0), 90.0);
  EXPECT_EQ(ATan2Deg(0, -1), 180.0);
  EXPECT_EQ(ATan2Deg(-1, 0), -90.0);
  EXPECT_EQ(SinDeg(90), 1.0);
  EXPECT_EQ(CosDeg(0), 1.0);
  EXPECT_NEAR(CosDeg(90), 0.0, 1e-15);
  EXPECT_NEAR(TanDeg(45), 1.0, 1e-15);
  EXPECT_TRUE(std::isnan(Sqrt(-1)));
  EXPECT_EQ(FloatMod(-7, 3), -1.0);  // sign of x
  EXPECT_EQ(FloatMod(7, -3), 1.0);
  EXPECT_EQ(Abs(-0.25), 0.25);
  EXPECT_EQ(Pow(2, 10), 1024.0);
  EXPECT_EQ(MinInt(-3, 2), -3);
  EXPECT_EQ(MaxInt(-3, 2), 2);
}

TEST(NumbersTest, MinAndMaxTieRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::signbit(MinFloat(0.0, -0.0)));  // equal: the second
  EXPECT_FALSE(std::signbit(MinFloat(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(MaxFloat(0.0, -0.0)));  // equal: the second
  EXPECT_FALSE(std::signbit(MaxFloat(-0.0, 0.0)));
  // With a NaN, MinFloat returns its second argument and MaxFloat its first, so the NaN comes back
  // only from one position for each.
  EXPECT_EQ(MinFloat(nan, 3), 3.0);
  EXPECT_TRUE(std::isnan(MinFloat(3, nan)));
  EXPECT_EQ(MaxFloat(3, nan), 3.0);
  EXPECT_TRUE(std::isnan(MaxFloat(nan, 3)));
  EXPECT_EQ(MinFloat(1, 2), 1.0);
  EXPECT_EQ(MaxFloat(1, 2), 2.0);
}

TEST(NumbersTest, FloatToIntTruncatesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    int expected;
  } cases[] = {
      {2.7, 2},
      {-2.7, -2},
      {-0.5, 0},
      {599.999, 599},
      {-0.0, 0},
      {2147483647.0, INT_MAX},
      {2147483647.9, INT_MAX},
      {2147483648.0, INT_MAX},
      {1e300, INT_MAX},
      {inf, INT_MAX},
      {-2147483648.0, INT_MIN},
      {-2147483648.9, INT_MIN},
      {-2147483649.0, INT_MIN},
      {-1e300, INT_MIN},
      {-inf, INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  // FloatToInt truncates toward zero, clamps anything beyond int to INT_MAX or INT_MIN, and maps
  // NaN to 0; a plain static_cast of the out-of-range cases would be undefined behaviour.
  for (const auto& c : cases) EXPECT_EQ(FloatToInt(c.x), c.expected) << "x = " << c.x;
}

TEST(NumbersTest, ClockAndDelayGoToTheHostAndEndProgramThrows) {
  testing::FakeHost& host = testing::InstallFakeHost();
  host.clock = -5;  // the clock wraps as int32
  EXPECT_EQ(MilliClock(), -5);
  DelayMillis(-1);  // returns at once
  EXPECT_EQ(host.delayed, 0);
  // DelayMillis(30) moves the fake clock from -5 to 25.
  DelayMillis(30);
  EXPECT_EQ(MilliClock(), 25);
  // EndProgram does not return; it unwinds by throwing ProgramEnd with exit code 0.
  try {
    EndProgram();
    FAIL() << "EndProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
}

}  // namespace
}  // namespace engine
