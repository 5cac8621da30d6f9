// The random generator.
#include "base/random.h"

#include "base/math.h"

namespace engine {
namespace {

constexpr int kInitialSeed = 4660;  // 0x1234: the state before any seeding

struct RandomState {
  int s = kInitialSeed;
};

RandomState& Random() {
  static RandomState state;
  return state;
}

// One step of s := 48271 * s mod (2^31 - 1), by Schrage's method so that no
// intermediate value leaves the int range (s is always 1 .. 2^31 - 2).
int Step() {
  int& s = Random().s;
  s = 48271 * (s % 44488) - 3399 * (s / 44488);
  if (s < 0) s += 2147483647;
  return s;
}

}  // namespace

void SeedRandom(int seed) {
  int s = seed & 0x7FFFFFFF;
  // 0 and 2^31 - 1 are fixed points of the step; they would stall the generator.
  if (s == 0 || s == 0x7FFFFFFF) s = kInitialSeed;
  Random().s = s;
}

int RandomSeed() { return Random().s; }

double RandomUnit() {
  // 27 high bits from each of two steps make a 53-bit fraction; every
  // intermediate value is exact in a double.
  const int hi = Step() & 0x1FFFFFFC;
  const int lo = Step() & 0x1FFFFFF8;
  return (hi + lo / 134217728.0) / 536870912.0;
}

double RandomRange(double a, double b) {
  const double u = RandomUnit();
  if (b > a) return a + u * (b - a);
  return b + u * (a - b);
}

int RandomInt(int a, int b) {
  const double u = RandomUnit();
  // The difference wraps like the int arithmetic it stands for; the span is
  // widened in double so that d + 1 and 1 - d cannot overflow.
  const int d = WrapSub(b, a);
  if (d > 0) return WrapAdd(a, FloatToInt(u * (static_cast<double>(d) + 1.0)));
  return WrapAdd(b, FloatToInt(u * (1.0 - static_cast<double>(d))));
}

float RandomUnitFloat() { return static_cast<float>((Step() & 0x0FFFFFF0) / 268435456.0); }

void ResetRandomForTests() { Random().s = kInitialSeed; }

}  // namespace engine
