// Numeric helpers.
#include "base/math.h"

#include <climits>
#include <cmath>

namespace engine {
namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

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

}  // namespace engine
