// The numeric helpers (trigonometry in degrees and the rest) and the
// engine's random generator.
#include "base/math.h"
#include "base/random.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

// Registers the degree-based trigonometry, the float helpers and the random generator. The
// generator is seeded through SeedRandom, which per its description also seeds math.random, so
// either can be used for reproducible runs. The ranges in the descriptions, such as ATan2Deg's
// -180 to 180, are those of the C++ functions.
void RegisterNumberBindings(TTypeRegistry& registry) {
  AddFunction<&SinDeg>(registry, "SinDeg", "degrees", "The sine of an angle in degrees.");
  AddFunction<&CosDeg>(registry, "CosDeg", "degrees", "The cosine of an angle in degrees.");
  AddFunction<&TanDeg>(registry, "TanDeg", "degrees", "The tangent of an angle in degrees.");
  AddFunction<&ATan2Deg>(registry, "ATan2Deg", "y, x",
                         "The angle of (x, y) in degrees, -180 to 180.");
  AddFunction<&FloatMod>(registry, "FloatMod", "x, y",
                         "The remainder of x / y, with the sign of x.");
  // Halves round to even, so 2.5 gives 2 and 3.5 gives 4.
  AddFunction<&FloatToInt>(
      registry, "FloatToInt", "x",
      "A number as the engine makes it an integer: rounded to the nearest, halves to "
      "even, as the processor's conversion does.");
  AddFunction<&SeedRandom>(registry, "SeedRandom", "seed",
                           "Starts the engine's random generator (math.random's too) from a seed.");
  AddFunction<&RandomSeed>(registry, "RandomSeed", "", "The generator's seed as it stands.");
  AddFunction<&RandomUnit>(registry, "RandomUnit", "",
                           "A random number from 0 up to, not including, 1.");
  // RandomRange gives any number between a and b, while RandomInt gives whole numbers with both
  // ends included.
  AddFunction<&RandomRange>(registry, "RandomRange", "a, b", "A random number between a and b.");
  AddFunction<&RandomInt>(registry, "RandomInt", "a, b",
                          "A random integer from a to b, both included.");
}

}  // namespace engine
