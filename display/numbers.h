// Random numbers, numeric helpers, the millisecond clock, delays and the end
// of the program.
//
// The generator is the minimal-standard one with multiplier 48271, stepped by
// Schrage's method so that nothing overflows 32 bits. Every float-to-int
// conversion in the engine and the game goes through FloatToInt.
#pragma once

namespace engine {

void SeedRandom(int seed);
int RandomSeed();
double RandomUnit();                 // [0, 1), two generator steps
double RandomRange(double a, double b);
int RandomInt(int a, int b);         // both bounds included
float RandomUnitFloat();             // one step; not used by the game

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

int MilliClock();
void DelayMillis(int ms);
// Ends the program with exit code 0 after the exit handlers have run.
[[noreturn]] void EndProgram();

// Puts the generator back to its state before any seeding (tests).
void ResetRandomForTests();

}  // namespace engine
