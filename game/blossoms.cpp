// Blossoms: creation, drawing, and the walk that drops those out of view.
#include "game/blossoms.h"

#include "base/math.h"
#include "base/random.h"
#include "draw/flat2d.h"
#include "game/state.h"

namespace game {

int _B::_C(float x, float y, float s, float a) {
  X = x;
  Y = y;
  S = s;
  A = a;
  U = static_cast<float>(engine::RandomRange(1, 2));
  N = GameState().RoundTime;
  GameState().BlossomList->AddLast(shared_from_this());
  return 0;
}

void DrawBlossom(float x, float y, float radius, float growth, float angle, float width) {
  const float n = static_cast<float>(growth * 72.0);
  const float offsets[4] = {-width, width, width, -width};
  const float cx = static_cast<float>(x - engine::CosDeg(angle) * radius);
  const float cy = static_cast<float>(y - engine::SinDeg(angle) * radius);
  // Corners 0 and 1 lie at a segment's start angle, 2 and 3 at its end angle,
  // which is the next segment's start: each angle's sine and cosine are taken
  // once.
  double cosA = engine::CosDeg(angle);
  double sinA = engine::SinDeg(angle);
  int i = 0;
  float corners[8];
  while (i < n) {
    for (int j = 0; j < 4; ++j) {
      const double k = 1 - i / static_cast<double>(n);
      corners[2 * j] = static_cast<float>(cosA * radius * k * (1.0 + offsets[j]) + cx);
      corners[2 * j + 1] = static_cast<float>(sinA * radius * k * (1.0 + offsets[j]) + cy);
      if (j == 1) {
        i = i + 1;
        angle = angle + 5;
        cosA = engine::CosDeg(angle);
        sinA = engine::SinDeg(angle);
      }
    }
    engine::DrawPoly(corners, 8);
  }
}

void DrawBlossoms(float width) {
  State& g = GameState();
  for (const auto& b : *g.BlossomList) {
    const float growth = static_cast<float>(
        b->U * (1 - engine::Exp((static_cast<double>(b->N) - g.RoundTime) * 0.8)));
    DrawBlossom(b->X, b->Y, b->S, growth, b->A, width);
    if (static_cast<double>(b->Y) - b->S > g.ViewBottom) g.BlossomList->Remove(b);
  }
}

}  // namespace game
