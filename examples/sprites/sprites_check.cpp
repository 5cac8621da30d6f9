// sprites' check: runs SpritesMain on the virtual host with Right held from
// 0.1 to 0.6 s and Escape at 1 s, and checks that the sprite moved right,
// that each blend mode put the colours it should over the grey field (its
// opaque middle, its half-transparent rim, its transparent corner), and that
// the program ended on its own. With a path as its argument it also writes
// the frame it checked as a PNG. Prints what is wrong and exits with 1 when a
// check fails.
#include <array>
#include <climber/engine.h>
#include <climber/testing/scripted_run.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sprites.h"

namespace {

using Rgb = std::array<int, 3>;
int failures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "sprites check failed: %s\n", what.c_str());
  ++failures;
}

Rgb PixelAt(int x, int y) {
  const engine::PixmapRef rgb = engine::GrabPixmap(x, y, 1, 1)->Convert(engine::PixelFormatRGB888);
  return {rgb->pixels[0], rgb->pixels[1], rgb->pixels[2]};
}

// Within 1 a channel: blending rounds.
bool Near(const Rgb& a, const Rgb& b) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > 1) return false;
  }
  return true;
}

std::string Text(const Rgb& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

void CheckBlendRow() {
  constexpr int g = sprites::kGrey;
  const Rgb grey{g, g, g}, black{0, 0, 0}, orange{sprites::kRed, sprites::kGreen, sprites::kBlue};
  struct Expected {
    const char* mode;
    Rgb middle, rim, corner;
  };
  // The rim is white at alpha 128/255; the corner is transparent black.
  const Expected expected[] = {
      {"alphatest", orange, {255, 255, 255}, grey},
      {"opaque", orange, {255, 255, 255}, black},
      {"alpha", orange, {192, 192, 192}, grey},
      {"additive", {255, 192, 128}, {255, 255, 255}, grey},
      {"multiply", {g, g * sprites::kGreen / 255, 0}, grey, black},
  };
  for (int k = 0; k < 5; ++k) {
    const int x = 80 + 120 * k, y = sprites::kBlendRowY;
    const Expected& e = expected[k];
    const Rgb middle = PixelAt(x, y), rim = PixelAt(x, y - 20), corner = PixelAt(x - 23, y - 23);
    Check(Near(middle, e.middle), std::string(e.mode) + ": middle " + Text(middle));
    Check(Near(rim, e.rim), std::string(e.mode) + ": rim " + Text(rim));
    Check(Near(corner, e.corner), std::string(e.mode) + ": corner " + Text(corner));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string picture = argc > 1 ? argv[1] : "";
  engine::testing::ScriptedRun run;
  run.startClock = 1000;
  run.script =
      engine::host::ParseVirtualScript("1100 down Right\n1600 up Right\n2000 press Escape\n");
  float startX = 0;
  run.onPresent = [&](const engine::testing::Present& present) {
    if (present.index == 0) startX = sprites::ThePlayer().x;
    if (present.index == 10) {
      CheckBlendRow();
      if (!picture.empty())
        Check(engine::testing::WriteBackBufferPng(picture), "cannot write " + picture);
    }
    return true;
  };
  const engine::testing::RunResult result = engine::testing::RunScripted(run, sprites::SpritesMain);

  Check(result.how == engine::testing::RunEnd::ProgramEnded, "the program did not end on its own");
  Check(result.exitCode == 0, "the exit code is not 0");
  // 3 px a frame for the 30 frames of the half second Right was held.
  const float moved = sprites::ThePlayer().x - startX;
  Check(moved >= 87 && moved <= 93,
        "the sprite moved " + std::to_string(moved) + " px, not about 90");
  if (failures == 0) std::printf("sprites check: %lld presents, passed\n", result.presents);
  return failures == 0 ? 0 : 1;
}
