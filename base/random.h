// The random generator: the minimal-standard one with multiplier 48271,
// stepped by Schrage's method so that nothing overflows 32 bits. One
// generator for the whole program.
#pragma once

namespace engine {

void SeedRandom(int seed);
int RandomSeed();
double RandomUnit();  // [0, 1), two generator steps
double RandomRange(double a, double b);
int RandomInt(int a, int b);  // both bounds included
float RandomUnitFloat();      // one step; not used by the game

// Puts the generator back to its state before any seeding (tests).
void ResetRandomForTests();

}  // namespace engine
