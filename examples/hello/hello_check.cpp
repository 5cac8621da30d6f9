// hello's check: runs HelloMain on the virtual host with Escape pressed at
// 0.5 s, and checks that it drew its text and ended there, on its own, with
// exit code 0. Prints what is wrong and exits with 1 when a check fails.
#include <climber/engine.h>
#include <climber/testing/scripted_run.h>
#include <cstdio>

#include "hello.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "hello check failed: %s\n", what);
  ++failures;
}

}  // namespace

int main() {
  engine::testing::ScriptedRun run;
  run.startClock = 1000;
  run.script = engine::host::ParseVirtualScript("1500 press Escape\n");
  bool sawText = false;
  int lastClock = 0;
  run.onPresent = [&](const engine::testing::Present& present) {
    lastClock = present.clock;
    // The first line's first letter, an "H" at (20, 20): white somewhere in
    // its 8x16 cell, over the dark clear colour.
    const engine::PixmapRef cell = engine::GrabPixmap(20, 20, 8, 16);
    const engine::PixmapRef rgb = cell ? cell->Convert(engine::PixelFormatRGB888) : nullptr;
    for (int y = 0; rgb && y < rgb->height; ++y) {
      const unsigned char* row = rgb->pixels + y * rgb->pitch;
      for (int x = 0; x < rgb->width; ++x) {
        if (row[3 * x] == 255 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255) sawText = true;
      }
    }
    return true;
  };
  const engine::testing::RunResult result = engine::testing::RunScripted(run, HelloMain);

  Check(result.how == engine::testing::RunEnd::ProgramEnded, "the program did not end on its own");
  Check(result.exitCode == 0, "the exit code is not 0");
  // 60 frames a second from 1000 to 1500 ms: about 30 presents.
  Check(result.presents >= 25 && result.presents <= 35, "not about 30 presents in 0.5 s");
  Check(lastClock >= 1450 && lastClock <= 1500, "the last present is not just before Escape");
  Check(sawText, "no white text at (20, 20)");
  if (failures == 0) std::printf("hello check: %lld presents, passed\n", result.presents);
  return failures == 0 ? 0 : 1;
}
