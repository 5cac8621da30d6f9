// The square game: one frame every tick of a 60 Hz timer.
#include "square_game.h"

#include <algorithm>
#include <climber/engine.h>

namespace square_game {
namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kEscape = 27;

State state;

void Move() {
  state.x += 2 * (engine::IsKeyDown(kRight) - engine::IsKeyDown(kLeft));
  state.y += 2 * (engine::IsKeyDown(kDown) - engine::IsKeyDown(kUp));
  state.x = std::clamp(state.x, 0, kWidth - kSize);
  state.y = std::clamp(state.y, 0, kHeight - kSize);
}

void Draw() {
  engine::Cls();
  engine::SetColor(255, 255, 255);
  engine::DrawRect(static_cast<float>(state.x), static_cast<float>(state.y), kSize, kSize);
}

}  // namespace

const State& GameState() { return state; }

void GameMain() {
  state = State{(kWidth - kSize) / 2, (kHeight - kSize) / 2, 0};
  if (!engine::OpenGraphics(kWidth, kHeight, 0, 60, 0)) {
    throw engine::RuntimeError("square game: no window: " + engine::LastGraphicsError());
  }
  engine::SetClsColor(30, 60, 120);
  const auto timer = engine::StartTimer(60, nullptr);
  while (engine::KeyHitCount(kEscape) == 0 && engine::AppTerminateRequested() == 0) {
    Move();
    Draw();
    engine::AwaitTimer(timer);
    engine::FlipGraphics(0);
    ++state.frames;
  }
}

}  // namespace square_game
