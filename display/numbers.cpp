// The random generator, the numeric helpers, the clock, delays and the end of
// the program.
#include "display/numbers.h"

#include <climits>
#include <cmath>

#include "base/error.h"
#include "host/host.h"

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

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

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

double SinDeg(double x) { return std::sin(x * kDegToRad); }
double CosDeg(double x) { return std::cos(x * kDegToRad); }
double TanDeg(double x) { return std::tan(x * kDegToRad); }
double ATan2Deg(double y, double x) { return std::atan2(y, x) * kRadToDeg; }
double Sqrt(double x) { return std::sqrt(x); }
double Exp(double x) { return std::exp(x); }
double Pow(double x, double y) { return std::pow(x, y); }
double Abs(double x) { return std::fabs(x); }
double FloatMod(double x, double y) { return std::fmod(x, y); }

int MinInt(int a, int b) { return a < b ? a : b; }
int MaxInt(int a, int b) { return a > b ? a : b; }

// The tie rules are part of the contract: ties and NaNs pick a fixed side.
double MinFloat(double a, double b) { return b > a ? a : b; }
double MaxFloat(double a, double b) { return b >= a ? b : a; }

int FloatToInt(double x) {
  if (std::isnan(x)) return 0;
  // Every double in (-2^31 - 1, 2^31) truncates to an int; the rest saturate.
  if (x >= 2147483648.0) return INT_MAX;
  if (x <= -2147483649.0) return INT_MIN;
  return static_cast<int>(x);
}

int MilliClock() { return host::TheHost().MilliClock(); }

void DelayMillis(int ms) {
  if (ms < 0) return;
  host::TheHost().DelayMillis(ms);
}

void EndProgram() { throw ProgramEnd{0}; }

void ResetRandomForTests() { Random().s = kInitialSeed; }

}  // namespace engine
