// sprites' main function, run by the program (main.cpp) and by its check.
#pragma once

namespace sprites {

constexpr int kWidth = 640, kHeight = 480;
// The background's grey and the sprite's colour in its middle.
constexpr int kGrey = 128;
constexpr int kRed = 255, kGreen = 64, kBlue = 0;
// Where the five blend-mode copies stand (their centres): x = 80 + 120 * k.
constexpr int kBlendRowY = 120;

// The sprite the arrow keys move: its centre.
struct Player {
  float x = 0, y = 0;
};
const Player& ThePlayer();

void SpritesMain();

}  // namespace sprites
