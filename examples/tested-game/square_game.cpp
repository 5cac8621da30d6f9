// The square game: one frame every tick of a timer asked for 60 Hz (every
// 16 ms: 62.5 frames a second).
#include "square_game.h"

#include <algorithm>
#include <climber/engine.h>

namespace square_game {
namespace {

State state;

// A click first puts the square's centre on the pointer, then the arrow keys move it; the clamp
// keeps the whole square inside, so a click at (5, 236) gives (-3, 228), clamped to (0, 224).
void Move() {
  if (engine::MouseHitCount(engine::MouseLeftButton) != 0) {
    state.x = engine::MouseX() - kSize / 2;  // centred on the pointer
    state.y = engine::MouseY() - kSize / 2;
  }
  state.x += 2 * (engine::IsKeyDown(engine::KeyRight) - engine::IsKeyDown(engine::KeyLeft));
  state.y += 2 * (engine::IsKeyDown(engine::KeyDown) - engine::IsKeyDown(engine::KeyUp));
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
  // Reset on each call so that every run starts centred: (320 - 16) / 2 = 152, (240 - 16) / 2 =
  // 112.
  state = State{(kWidth - kSize) / 2, (kHeight - kSize) / 2, 0};
  if (!engine::OpenGraphics(kWidth, kHeight, 0, 60, 0)) {
    throw engine::RuntimeError("square game: no window: " + engine::LastGraphicsError());
  }
  engine::SetClsColor(30, 60, 120);
  const auto timer = engine::StartTimer(60, nullptr);
  while (engine::KeyHitCount(engine::KeyEscape) == 0 && engine::AppTerminateRequested() == 0) {
    Move();
    Draw();
    // The timer's tick paces the frames.
    engine::AwaitTimer(timer);
    engine::FlipGraphics(0);
    ++state.frames;
  }
}

}  // namespace square_game
