// Ledges: contact, drawing with crumbling and drifting, spawn points, rows.
#include "game/ledges.h"

#include "base/math.h"
#include "base/random.h"
#include "draw/flat2d.h"
#include "game/random.h"
#include "game/state.h"

namespace game {

using engine::MaxInt;
using engine::MinInt;

const int RowFlagMask[8] = {0, 1, 2, 3, 3, 3, 3, 3};
const int RowExtraMax[8] = {2, 2, 3, 3, 3, 2, 2, 1};
const int RowWidthMax[8] = {1, 2, 3, 4, 5, 6, 6, 7};

int _R::Coll(int x1, int y1, int x2, int y2) {
  // Strict everywhere but at this ledge's bottom edge, so that a box resting
  // on top is not in contact while one bumping its head is.
  const int contact = X2 > x1 && X1 < x2 && Y2 >= y1 && Y1 < y2;
  if (contact && Z == 0) {
    Z = 1;
    // A landing (the box's lowest row on this ledge's top row) starts a drift.
    if ((E & kDrifting) != 0 && y2 - 1 == Y1) {
      VX = 1 - 2 * Rand(0, 1);
      Y1 += 1;
      Y2 += 1;
    }
  }
  return contact;
}

int _R::_C(int x, int y, int w, int h, int e) {
  X1 = x;
  Y1 = y;
  X2 = x + w;
  Y2 = y + h;
  E = e;
  GameState().LedgeList->AddLast(shared_from_this());
  return 0;
}

int _R::Collides(int x, int y, int w, int h) {
  for (const auto& ledge : *GameState().LedgeList) {
    if (ledge->Coll(x, y, x + w, y + h)) return 1;
  }
  return 0;
}

int _R::Draw() {
  State& g = GameState();
  for (const auto& ledge : *g.LedgeList) {
    // A touched crumbling ledge keeps the removal time it had when touched.
    if (!(ledge->Z != 0 && (ledge->E & kCrumbling) != 0))
      ledge->P = static_cast<float>(g.RoundTime + 2.0);
    // In single precision, so that the phase of a ledge that is not crumbling
    // is exactly 0 and its alpha exactly 1.
    const float phase = 2.0f + g.RoundTime - ledge->P;
    engine::SetAlpha(static_cast<float>(0.7 + 0.3 * engine::CosDeg(phase * 1600.0)));
    engine::SetViewport(ledge->X1, ledge->Y1 - g.ViewBottom + 600, ledge->X2 - ledge->X1,
                        MinInt(ledge->Y2 - ledge->Y1, 600));
    // Anchored at world x 10 and the ledge's bottom: the bricks move up and
    // down with the ledge but stay put while it drifts.
    engine::DrawImageTiled(g.TileImage, 10, static_cast<float>(ledge->Y2), 0);
    engine::SetAlpha(1);
    if (ledge->Y1 > g.ViewBottom || ledge->P < g.RoundTime) g.LedgeList->Remove(ledge);
    ledge->X1 += ledge->VX;
    ledge->X2 += ledge->VX;
  }
  engine::SetViewport(0, 0, 800, 600);
  return 0;
}

int _R::SPos(float& x, float& y, float& a) {
  State& g = GameState();
  std::shared_ptr<_R> ledge;
  for (int tries = 0; tries < 101; ++tries) {
    ledge = g.LedgeList->ValueAtIndex(Rand(0, g.LedgeList->Count() - 1));
    if (ledge->Y1 > g.ViewBottom - 400) break;
  }
  const int coin = Rand(0, 1);
  const double frac = engine::RandomRange(0, 1);
  const int w = ledge->X2 - ledge->X1;
  const int h = ledge->Y2 - ledge->Y1;
  const double s = engine::RandomRange(w + h, 0);
  if (s < w) {
    // On the top edge (coin 1, angle 180) or the bottom edge (coin 0, angle 0).
    x = static_cast<float>(ledge->X1 * frac + ledge->X2 * (1 - frac));
    y = static_cast<float>(ledge->Y1 * coin + ledge->Y2 * (1 - coin));
    a = static_cast<float>(180 * coin);
  } else {
    // On the left edge (coin 1, angle 90) or the right edge (coin 0, angle -90).
    x = static_cast<float>(ledge->X1 * coin + ledge->X2 * (1 - coin));
    y = static_cast<float>(ledge->Y1 * frac + ledge->Y2 * (1 - frac));
    a = static_cast<float>(180 * coin - 90);
  }
  return 0;
}

void AddLedgeRow() {
  State& g = GameState();
  const int n = g.RowCount;
  const int tier = MinInt(n / 10, 7);
  const int y = 500 - 85 * n;

  std::make_shared<_R>()->_C(200 + 50 * g.RowColumn, y, 50 * g.RowWidth, 10,
                             RowFlagMask[tier] & Rand(0, 3));

  // Extra ledges: one cell wide, never drifting, free to overlap.
  const int extras = Rand(1, RowExtraMax[tier]);
  for (int c = 2; c <= extras; ++c) {
    const int e = Rand(0, 1) & RowFlagMask[tier];
    const int column = Rand(1, 7);
    std::make_shared<_R>()->_C(200 + 50 * column, y, 50, 10, e);
  }

  g.RowWidth = MinInt(MaxInt(g.RowWidth + 1 - 2 * Rand(0, 1), 1), RowWidthMax[tier]);
  // The step size is drawn before its sign.
  const int step = Rand(1, g.RowWidth + 1);
  const int sign = 1 - 2 * Rand(0, 1);
  g.RowColumn = MinInt(MaxInt(g.RowColumn + step * sign, 1), 7);
}

}  // namespace game
