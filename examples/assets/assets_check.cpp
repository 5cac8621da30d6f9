// assets' check: runs AssetsMain on the virtual host, from the build folder
// where data/ is, with Escape at 0.5 s, and checks that it read its three
// files (it ends with exit code 0 only then) and drew them: the JPEG's
// gradient behind, the ball's frames from the PNG in turn, and the title in
// the font's yellow, centred. Prints what is wrong and exits with 1 when a
// check fails.
#include <array>
#include <climber/engine.h>
#include <climber/testing/scripted_run.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets.h"

namespace {

using Rgb = std::array<int, 3>;
int failures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "assets check failed: %s\n", what.c_str());
  ++failures;
}

bool Near(const Rgb& a, const Rgb& b, int within) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > within) return false;
  }
  return true;
}

std::string Text(const Rgb& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

}  // namespace

int main() {
  engine::testing::ScriptedRun run;
  run.startClock = 1000;
  run.script = engine::host::ParseVirtualScript("1500 press Escape\n");
  Rgb sky{}, firstBall{}, lastBall{};
  long presents = 0;
  int titleLeft = 640, titleRight = -1, titlePixels = 0;
  run.onPresent = [&](const engine::testing::Present&) {
    const engine::PixmapRef frame =
        engine::GrabPixmap(0, 0, 640, 480)->Convert(engine::PixelFormatRGB888);
    const auto at = [&](int x, int y) {
      const unsigned char* p = frame->pixels + y * frame->pitch + 3 * x;
      return Rgb{p[0], p[1], p[2]};
    };
    sky = at(600, 200);
    (presents++ == 0 ? firstBall : lastBall) = at(320, 316);
    titleLeft = 640, titleRight = -1, titlePixels = 0;
    for (int y = 40; y < 80; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (at(x, y) != Rgb{255, 224, 64}) continue;
        ++titlePixels;
        titleLeft = x < titleLeft ? x : titleLeft;
        titleRight = x > titleRight ? x : titleRight;
      }
    }
    return true;
  };
  const engine::testing::RunResult result = engine::testing::RunScripted(run, AssetsMain);

  Check(result.how == engine::testing::RunEnd::ProgramEnded, "the program did not end on its own");
  Check(result.exitCode == 0, "the exit code is not 0: a file could not be read");
  // The gradient from #203060 (top) to #60a0c0 (bottom), 200 rows down;
  // JPEG is within a few steps.
  Check(Near(sky, {59, 95, 136}, 4), "the backdrop at (600, 200) is " + Text(sky));
  // Frame 0 of the sheet first, frame 1 (a quarter of a second later) last.
  Check(firstBall == Rgb{224, 64, 64}, "the ball starts " + Text(firstBall) + ", not red");
  Check(lastBall == Rgb{64, 192, 64}, "the ball ends " + Text(lastBall) + ", not green");
  Check(titlePixels > 300, "only " + std::to_string(titlePixels) + " pixels of the title's yellow");
  Check(std::abs((titleLeft + titleRight) - 640) <= 8,
        "the title is not centred: " + std::to_string(titleLeft) + " to " +
            std::to_string(titleRight));
  if (failures == 0) std::printf("assets check: %lld presents, passed\n", result.presents);
  return failures == 0 ? 0 : 1;
}
