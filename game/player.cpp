// The player's drawing and movement.
#include "game/player.h"

#include "base/math.h"
#include "draw/flat2d.h"
#include "game/controls.h"
#include "game/ledges.h"
#include "game/state.h"

namespace game {

using engine::FloatToInt;

void DrawPlayer() {
  const State& g = GameState();
  engine::SetColor(255, 255, 255);
  engine::SetHandle(10, 10);
  engine::SetRotation(g.PlayerAngle);
  engine::DrawRect(static_cast<float>(g.PlayerX + 10), static_cast<float>(g.PlayerY + 10), 20, 20);
  engine::SetRotation(0);
  engine::SetHandle(0, 0);
}

namespace {

// Moves the box along the frame's travel in steps of at most one pixel per
// axis, each axis tested on its own against the last free position.
void Sweep(State& g) {
  int ox = g.PlayerX;
  int oy = g.PlayerY;
  const int steps = FloatToInt(engine::MaxFloat(engine::Abs(g.PlayerVX), engine::Abs(g.PlayerVY)));
  for (int i = 1; i <= steps; ++i) {
    int nx = FloatToInt(g.PlayerX + static_cast<double>(g.PlayerVX) * i / steps);
    int ny = FloatToInt(g.PlayerY + (static_cast<double>(g.PlayerVY) + 1) / 2 * i / steps);
    if (_R::Collides(nx, oy, 20, 20)) {
      g.PlayerVX = 0;
      g.PlayerX = ox;
      nx = ox;
    }
    if (_R::Collides(ox, ny, 20, 20)) {
      g.PlayerVY = 0;
      g.PlayerY = oy;
      ny = oy;
    }
    ox = nx;
    oy = ny;
  }
  g.PlayerX = ox;
  g.PlayerY = oy;
}

}  // namespace

void MovePlayer() {
  State& g = GameState();
  Sweep(g);

  // Spin while the vertical speed is not 0, else stand upright again.
  if (g.PlayerVY != 0) {
    g.PlayerAngle += 5;
  } else {
    g.PlayerAngle = static_cast<float>(g.PlayerAngle - engine::FloatMod(g.PlayerAngle, 90));
  }

  g.PlayerVX = static_cast<float>(RunDirection() * 4);

  g.AirFrames = g.PlayerVY != 0 ? g.AirFrames + 1 : 0;

  // The jump presses are used up every frame, also when the jump is refused.
  if (JumpAsked() && g.AirFrames < 6) {
    g.PlayerVY = -20;
  } else {
    g.PlayerVY += 1;
  }
}

}  // namespace game
