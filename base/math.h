// Numeric helpers: trigonometry in degrees, minimum and maximum with fixed
// tie rules, wrapping int sums, and the one float-to-int conversion that
// every conversion in the engine and the game goes through.
#pragma once

namespace engine {

double SinDeg(double x);
double CosDeg(double x);
double TanDeg(double x);
double ATan2Deg(double y, double x);
double Sqrt(double x);
double Exp(double x);
double Pow(double x, double y);
double Abs(double x);
double FloatMod(double x, double y);
int MinInt(int a, int b);
int MaxInt(int a, int b);
double MinFloat(double a, double b);  // a if b > a, else b
double MaxFloat(double a, double b);  // b if b >= a, else a
// Truncates toward zero. NaN gives 0; values beyond the int range saturate.
int FloatToInt(double x);

// 32-bit int sums and differences that wrap instead of overflowing.
inline int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int WrapSub(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

}  // namespace engine
