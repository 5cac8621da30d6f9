// The brick relief, its shading into the texture sheet, and the backdrop.
#include "game/textures.h"

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "base/math.h"
#include "draw/flat2d.h"
#include "game/state.h"

namespace game {

using engine::Abs;
using engine::CosDeg;
using engine::FloatToInt;
using engine::MaxFloat;
using engine::SinDeg;

void SineOctaves(float a, float persistence, float ratio, double out[kOctaves]) {
  float amplitude = 1;
  for (int k = 0; k < kOctaves; ++k) {
    out[k] = SinDeg(a) * amplitude;
    a = a * ratio;
    amplitude = amplitude * persistence;
  }
}

void CosineOctaves(float b, float ratio, double out[kOctaves]) {
  for (int k = 0; k < kOctaves; ++k) {
    out[k] = Abs(CosDeg(b));
    b = b * ratio;
  }
}

double CombineOctaves(const double sines[kOctaves], const double cosines[kOctaves]) {
  double sum = 0;
  for (int k = 0; k < kOctaves; ++k) sum = sum + sines[k] * cosines[k];
  return sum;
}

double FractalWave(float a, float b, float persistence, float ratio) {
  double sines[kOctaves];
  SineOctaves(a, persistence, ratio, sines);
  if (b == 0) {
    // Every cosine factor is exactly 1 (the stems' case).
    double sum = 0;
    for (double s : sines) sum = sum + s;
    return sum;
  }
  double cosines[kOctaves];
  CosineOctaves(b, ratio, cosines);
  return CombineOctaves(sines, cosines);
}

namespace {

// Runs work(y) for every y in [0, rows), the rows split among the machine's
// cores; on one core, or where no thread can be started, all on this one.
void ForRowsInParallel(int rows, const std::function<void(int y)>& work) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int parts = static_cast<int>(std::min(cores, 8u));
  const auto part = [&](int k) {
    for (int y = rows * k / parts; y < rows * (k + 1) / parts; ++y) work(y);
  };
  std::vector<std::thread> helpers;
  int k = 1;
  try {
    for (; k < parts; ++k) helpers.emplace_back(part, k);
  } catch (const std::system_error&) {
    for (int rest = k; rest < parts; ++rest) part(rest);  // no more threads: here
  }
  part(0);
  for (std::thread& helper : helpers) helper.join();
}

constexpr float kBrickPersistence = 0.8f;
constexpr float kBrickRatio = 1.4f;

// The brick relief at (x, y) given the roughening wave there,
// FractalWave(20x, 20(x + y), 0.8, 1.4).
float BrickRelief(float x, float y, double wave) {
  // 0.08 as a single-precision constant, multiplied in double: at y = 25, 50,
  // ... the product falls just short of the whole number.
  const int row = FloatToInt(static_cast<double>(y) * static_cast<double>(0.08f));
  const float across =
      static_cast<float>(Abs(engine::FloatMod(16.0 * x + 200.0 * (row & 1), 400) - 200) / 512);
  const float along = static_cast<float>(Abs(engine::FloatMod(16.0 * y, 200) - 100) / 512);
  const float ex = static_cast<float>(MaxFloat(across - 0.3, 0));
  const float ey = static_cast<float>(MaxFloat(along - 0.1, 0));
  const float bevel =
      static_cast<float>(MaxFloat(0.1 - engine::Sqrt(engine::Pow(ex, 2) + engine::Pow(ey, 2)), 0));
  const float h = static_cast<float>(0.1 * wave + bevel * 10.0 * 0.9);
  return static_cast<float>(engine::MinFloat(h, 1));
}

}  // namespace

void ShadeBrickPixel(float dx, float dy, double veinWave, int* red, int* green, int* blue) {
  // Cosine between the surface normal (-dx, -dy, 1) and the light from the
  // upper left, (-1, -1, 1) / sqrt(3), plus ambient light.
  const float light = static_cast<float>(
      (1 / engine::Sqrt(3)) * (static_cast<double>(dx) + dy + 1) /
          engine::Sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + 1) +
      0.2);
  const float vein = static_cast<float>(MaxFloat(0.5 - Abs(veinWave), 0));
  const float grey = static_cast<float>(light * 255.0);
  const double base = static_cast<double>(grey) * (1.0 - vein);
  *red = FloatToInt(base + vein * 32.0);
  *green = FloatToInt(base + vein * 128.0);
  *blue = FloatToInt(base + vein * 16.0);
}

float BrickHeight(float x, float y) {
  return BrickRelief(x, y, FractalWave(20 * x, 20 * (x + y), kBrickPersistence, kBrickRatio));
}

void BrickPixel(int x, int y, int* red, int* green, int* blue) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float here = BrickHeight(fx, fy);
  ShadeBrickPixel(BrickHeight(fx + 1, fy) - here, BrickHeight(fx, fy + 1) - here,
                  FractalWave(4 * fx, 4 * fy, 0.8f, 1.4f), red, green, blue);
}

BrickColors ComputeBrickColors() {
  constexpr int kWidth = kBrickColumns, kHeight = kBrickRows;
  // Every sine and cosine the sheet needs depends on one coordinate only
  // (x, y or x + y), so each is taken once; the relief of every pixel is
  // computed once and read by three pixels.
  using Octaves = std::vector<std::array<double, kOctaves>>;
  Octaves brickSines(kWidth + 1), brickCosines(kWidth + kHeight + 1);
  Octaves veinSines(kWidth), veinCosines(kHeight);
  for (int x = 0; x <= kWidth; ++x) {
    SineOctaves(20.0f * x, kBrickPersistence, kBrickRatio, brickSines[x].data());
  }
  for (int s = 0; s <= kWidth + kHeight; ++s) {
    CosineOctaves(20.0f * s, kBrickRatio, brickCosines[s].data());
  }
  for (int x = 0; x < kWidth; ++x) SineOctaves(4.0f * x, 0.8f, 1.4f, veinSines[x].data());
  for (int y = 0; y < kHeight; ++y) CosineOctaves(4.0f * y, 1.4f, veinCosines[y].data());

  // The relief of every row, then the colour of every pixel, the rows shared
  // among the cores.
  std::vector<float> relief(static_cast<size_t>(kHeight + 1) * (kWidth + 1));
  const auto reliefAt = [&](int x, int y) -> float& {
    return relief[static_cast<size_t>(y) * (kWidth + 1) + x];
  };
  ForRowsInParallel(kHeight + 1, [&](int y) {
    for (int x = 0; x <= kWidth; ++x) {
      reliefAt(x, y) =
          BrickRelief(static_cast<float>(x), static_cast<float>(y),
                      CombineOctaves(brickSines[x].data(), brickCosines[x + y].data()));
    }
  });
  BrickColors colors(static_cast<size_t>(kHeight) * kWidth);
  ForRowsInParallel(kHeight, [&](int y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = reliefAt(x + 1, y) - reliefAt(x, y);
      const float dy = reliefAt(x, y + 1) - reliefAt(x, y);
      std::array<int, 3>& c = colors[static_cast<size_t>(y) * kWidth + x];
      ShadeBrickPixel(dx, dy, CombineOctaves(veinSines[x].data(), veinCosines[y].data()), &c[0],
                      &c[1], &c[2]);
    }
  });
  return colors;
}

std::future<BrickColors> StartBrickColors() {
  // A thread of its own rather than std::async, whose failure to start a
  // thread is not reported the same way everywhere (in a web page without
  // threads it brings the page down).
  std::packaged_task<BrickColors()> work(ComputeBrickColors);
  std::future<BrickColors> colors = work.get_future();
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, ComputeBrickColors);  // no thread: when asked
  }
  return colors;
}

void PaintTextureSheet(const BrickColors& colors) {
  for (int y = 0; y < kBrickRows; ++y) {
    for (int x = 0; x < kBrickColumns; ++x) {
      const std::array<int, 3>& c = colors[static_cast<size_t>(y) * kBrickColumns + x];
      engine::SetColor(c[0], c[1], c[2]);
      engine::Plot(static_cast<float>(x), static_cast<float>(y));
    }
    // One row of the strip: its colour over the white background, fading out
    // towards the bottom.
    engine::SetColor(14, 65, 148);
    engine::SetAlpha(static_cast<float>(1 - y / 600.0));
    engine::DrawRect(300, static_cast<float>(y), 100, 1);
    engine::SetAlpha(1);
  }
}

void DrawBackdrop() {
  const State& g = GameState();
  const float t = static_cast<float>(engine::MinFloat(1 + (g.PlayerY - g.ViewBottom) / 600.0, 1));
  const int tint = FloatToInt(255 - 128.0 * t);
  engine::SetColor(tint, 255, tint);
  engine::DrawImageTiled(g.StripImage, 0, static_cast<float>(g.ViewBottom - 600), 0);
}

}  // namespace game
