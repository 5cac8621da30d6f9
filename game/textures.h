// The computed pictures: the shaded brick wall and the blue-to-white strip,
// painted once at start-up, and the tinted backdrop drawn every frame.
#pragma once

#include <array>
#include <future>
#include <vector>

namespace game {

constexpr int kOctaves = 8;

// The sum over eight octaves k of persistence^k * sin(a * ratio^k) *
// |cos(b * ratio^k)|, angles in degrees.
double FractalWave(float a, float b, float persistence, float ratio);

// FractalWave taken apart, for callers that reuse one argument many times:
// the sine factors of `a` (each with its octave's amplitude) and the cosine
// factors of `b`. CombineOctaves of the two gives FractalWave exactly.
void SineOctaves(float a, float persistence, float ratio, double out[kOctaves]);
void CosineOctaves(float b, float ratio, double out[kOctaves]);
double CombineOctaves(const double sines[kOctaves], const double cosines[kOctaves]);

// Height of the brick relief at a pixel, roughly -0.42 to 1.
float BrickHeight(float x, float y);

// The colour of one brick pixel from the forward differences of the relief
// (dx, dy) and the vein wave there, before SetColor clamps it: lit from the
// upper left with some ambient light, tinted green where the wave is near 0.
void ShadeBrickPixel(float dx, float dy, double veinWave, int* red, int* green, int* blue);

// The colour of brick pixel (x, y) of the texture sheet, computed on its own
// (PaintTextureSheet gets the same values with shared intermediate results).
void BrickPixel(int x, int y, int* red, int* green, int* blue);

// The colours of the texture sheet's 300x600 brick pixels (BrickPixel of
// each, before SetColor clamps them), top row first.
constexpr int kBrickColumns = 300, kBrickRows = 600;
using BrickColors = std::vector<std::array<int, 3>>;
BrickColors ComputeBrickColors();

// ComputeBrickColors on other threads, so that it needs no time of the
// caller's: it is pure arithmetic and may run while the display opens. Where
// no thread can be started it runs when the result is asked for.
std::future<BrickColors> StartBrickColors();

// Paints the 400x600 texture sheet into the back buffer: bricks at x 0..299
// in the given colours, the gradient strip at x 300..399.
void PaintTextureSheet(const BrickColors& colors);

// Tiles the strip over the whole view, tinted green as the player nears the
// view's bottom edge.
void DrawBackdrop();

}  // namespace game
