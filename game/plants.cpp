// Stems, vines and the two-pass scenery drawing.
#include "game/plants.h"

#include <memory>

#include "base/math.h"
#include "base/random.h"
#include "draw/flat2d.h"
#include "game/blossoms.h"
#include "game/random.h"
#include "game/state.h"
#include "game/textures.h"

namespace game {

using engine::CosDeg;
using engine::FloatToInt;
using engine::MaxFloat;

void MakeStemShapes() {
  State& g = GameState();
  for (auto& shape : g.StemShapes) {
    shape[0] = static_cast<float>(engine::RandomRange(0.4, 0.8));
    shape[1] = static_cast<float>(engine::RandomRange(0.8, 1.4));
  }
}

void DrawScenery() {
  State& g = GameState();
  for (float p = 0; p <= 1; p = p + 1) {
    engine::SetColor(64, FloatToInt(128 + 64.0 * p), 32);
    DrawBlossoms(static_cast<float>(0.1 - 0.05 * p));
    const double grown = static_cast<double>(g.RoundTime) * g.ClimbRate;
    const float thickness = static_cast<float>(6 - 2.5 * p);
    DrawVine(180, 500, 25, static_cast<float>(50 + grown), thickness);
    DrawVine(620, 500, 25, static_cast<float>(50 + grown), thickness);
    for (int i = 0; i < 8; ++i) {
      DrawStem(static_cast<float>(250 + 40 * i), 500, 20, static_cast<float>(grown),
               g.StemShapes[i][0], g.StemShapes[i][1], static_cast<float>(400 * i),
               static_cast<float>(5 - 3.5 * p));
    }
  }
}

void DrawVine(float x, float base, float radius, float height, float thickness) {
  const State& g = GameState();
  // Steps more than about 20 px below the view's bottom edge are skipped.
  const int first = FloatToInt(MaxFloat(base - 20.0 - g.ViewBottom, 0) / 40 * 36);
  const float steps = static_cast<float>(height / 40.0 * 36);
  const float offsetY[4] = {-thickness, thickness, thickness, -thickness};
  const float widthScale[4] = {0.9f, 1.1f, 1.1f, 0.9f};
  const float top = base - height;
  int i = first;
  float angle = static_cast<float>(first * 10.0);
  float corners[8];
  while (i < steps) {
    // Corners 0 and 1 lie at step i, 2 and 3 at step i + 1.
    double cosA = CosDeg(angle);
    for (int j = 0; j < 4; ++j) {
      const double k1 = 1 - i / static_cast<double>(steps);
      const double k2 = 1 - (i - first) / (static_cast<double>(steps) - first);
      corners[2 * j] = static_cast<float>(cosA * radius * widthScale[j] + x);
      corners[2 * j + 1] = static_cast<float>(height * k1 + offsetY[j] * k2 + top);
      if (j == 1) {
        i = i + 1;
        angle = angle + 10;
        cosA = CosDeg(angle);
      }
    }
    // Only the segments whose upper end has a non-negative sine are drawn, the
    // half of each turn in front of the wall. At exact multiples of 180
    // degrees the sine is 0, whatever the rounding makes of it: drawn.
    if (engine::FloatMod(angle, 180) == 0 || engine::SinDeg(angle) >= 0) {
      engine::DrawPoly(corners, 8);
    }
  }
}

void DrawStem(float x, float base, float amplitude, float length, float persistence, float ratio,
              float phase, float halfWidth) {
  const State& g = GameState();
  // The stem's centre line, fixed in the world: its offset at height h.
  auto centre = [&](double h) {
    return amplitude * FractalWave(static_cast<float>(h + phase), 0, persistence, ratio);
  };
  // The height of the view's bottom edge above the base (0 while the base is
  // in view): the stem is drawn from there up.
  const int first = FloatToInt(MaxFloat(static_cast<double>(base) - g.ViewBottom, 0));
  const double span = static_cast<double>(length) - first;
  auto taper = [&](double h) { return halfWidth * (1 - (h - first) / span); };

  engine::SetOrigin(x, static_cast<float>(static_cast<double>(base) - g.ViewBottom + 600));
  // A stem whose length equals its first drawn height has no taper (0 / 0):
  // nothing is drawn for it in that frame.
  if (span != 0) {
    float h = static_cast<float>(first);
    double c = centre(h);
    float corners[8];
    while (h <= length) {
      double t = taper(h);
      corners[0] = static_cast<float>(c - t);
      corners[1] = -h;
      corners[2] = static_cast<float>(c + t);
      corners[3] = -h;
      h = h + 5;
      c = centre(h);  // also the next quad's lower centre
      t = taper(h);
      corners[4] = static_cast<float>(c + t);
      corners[5] = -h;
      corners[6] = static_cast<float>(c - t);
      corners[7] = -h;
      engine::DrawPoly(corners, 8);
    }
  }
  engine::SetOrigin(0, static_cast<float>(600 - g.ViewBottom));

  // Sprouting: a height on the drawn part of the stem, then one chance in 501.
  const int at = Rand(first, FloatToInt(length));
  const double cx = centre(at);
  if (Rand(0, 500) == 1) {
    const int coin = Rand(0, 1);
    const double size = engine::RandomRange(10, 20);
    // The screen angle of the stem's upward direction there, or the opposite.
    const double up = engine::ATan2Deg(0.1, centre(at + 0.1) - cx);
    std::make_shared<_B>()->_C(static_cast<float>(x + cx), static_cast<float>(base - at),
                               static_cast<float>(size), static_cast<float>(180 * coin - up));
  }
}

}  // namespace game
