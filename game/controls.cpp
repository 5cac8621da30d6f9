// The player's controls: the keys, then every pad that is plugged in.
#include "game/controls.h"

#include "display/gamepads.h"
#include "display/polled_input.h"

namespace game {

namespace {

// How far the left stick must lean before the player runs: well past the
// drift of a stick at rest, and not so far that a light push is lost.
constexpr float kStickLean = 0.5f;

constexpr int kPads = 4;

// Presses of a button on every plugged-in pad since the last call.
int PadHits(int button) {
  int hits = 0;
  for (int pad = 0; pad < kPads; ++pad) {
    if (engine::IsPadConnected(pad)) hits += engine::PadButtonHitCount(pad, button);
  }
  return hits;
}

// The directions any pad holds, as PadHatBits.
int PadDirections() {
  int held = 0;
  for (int pad = 0; pad < kPads; ++pad) {
    if (!engine::IsPadConnected(pad)) continue;
    held |= engine::PadHat(pad);
    const float x = engine::GetPadAxis(pad, engine::PadLeftX);
    if (x <= -kStickLean) held |= engine::PadHatLeft;
    if (x >= kStickLean) held |= engine::PadHatRight;
  }
  return held;
}

}  // namespace

int RunDirection() {
  int right = engine::IsKeyDown(engine::KeyRight);
  int left = engine::IsKeyDown(engine::KeyLeft);
  const int pads = PadDirections();
  if (pads & engine::PadHatRight) right = 1;
  if (pads & engine::PadHatLeft) left = 1;
  return right - left;
}

bool JumpAsked() {
  const bool key = engine::KeyHitCount(engine::KeyUp) != 0;
  const bool pad = PadHits(engine::PadA) != 0;
  return key || pad;
}

bool NewRoundAsked() {
  const bool key = engine::KeyHitCount(engine::KeyR) != 0;
  const bool pad = PadHits(engine::PadStart) != 0;
  return key || pad;
}

bool QuitAsked() {
  return engine::KeyHitCount(engine::KeyEscape) != 0 || PadHits(engine::PadBack) != 0;
}

}  // namespace game
