// lua-game's check: plays game/ on the virtual host as its program does
// (the engine's Lua player), with keys and a pad scripted: Right held for
// half a second moves the ball 120 pixels right, Space and the pad's A
// button each play the blip and turn the ball to its next colour, the
// pad's stick pushed down for 0.4 s moves it 96 pixels down, and Escape ends
// the game. A second run gives the same frames and samples to the byte.
// Prints what is wrong and exits with 1 when a check fails.
#include <climber/engine.h>
#include <climber/lua/player/lua_player.h>
#include <climber/testing/scripted_run.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "lua-game check failed: %s\n", what.c_str());
  ++failures;
}

constexpr uint32_t kBackground = 0x101828;

struct Run {
  engine::testing::RunResult result;
  std::vector<uint64_t> frames;  // a digest of each present
  int ballX = -1, ballY = -1;    // the ball's top-left corner in the last present
  uint32_t ballColour = 0;       // the ball's middle there
};

Run Play() {
  engine::testing::ScriptedRun run;
  run.startClock = 1000;
  run.script = engine::host::ParseVirtualScript(
      "1100 down Right\n1600 up Right\n"
      "1700 press Space\n"
      "1800 pad 0 connect\n1900 pad 0 press a\n"
      "2000 pad 0 axis lefty 1\n2400 pad 0 axis lefty 0\n"
      "2600 press Escape\n");
  run.recordSound = true;
  Run played;
  run.onPresent = [&](const engine::testing::Present&) {
    const engine::PixmapRef frame = engine::GrabPixmap(0, 0, 640, 480);
    uint64_t hash = 14695981039346656037ull;
    int left = 640, top = 480;
    for (int y = 0; y < frame->height; ++y) {
      for (int x = 0; x < frame->width; ++x) {
        const uint32_t rgb = static_cast<uint32_t>(frame->ReadPixel(x, y)) & 0xFFFFFF;
        hash = (hash ^ rgb) * 1099511628211ull;
        if (y >= 40 && rgb != kBackground) {  // below the line of text: the ball
          left = std::min(left, x);
          top = std::min(top, y);
        }
      }
    }
    played.frames.push_back(hash);
    played.ballX = left;
    played.ballY = top;
    played.ballColour = static_cast<uint32_t>(frame->ReadPixel(left + 16, top + 16)) & 0xFFFFFF;
  };
  engine::TLuaPlayerOptions options;
  options.gameDir = "game";
  played.result = engine::testing::RunScripted(run, [&] { engine::RunLuaGame(options); });
  return played;
}

bool Near(int value, int expected) { return std::abs(value - expected) <= 5; }

}  // namespace

int main() {
  const Run first = Play();
  const Run second = Play();
  Check(first.result.how == engine::testing::RunEnd::ProgramEnded && first.result.exitCode == 0,
        "the game did not end by Escape with exit code 0 (exit code " +
            std::to_string(first.result.exitCode) + ")");
  Check(first.frames.size() > 80, "only " + std::to_string(first.frames.size()) + " presents");
  Check(Near(first.ballX, 304 + 120) && Near(first.ballY, 224 + 96),
        "the ball is at " + std::to_string(first.ballX) + ", " + std::to_string(first.ballY) +
            ", not near 424, 320");
  // The third cell of the strip, after two bumps: blue.
  const uint32_t c = first.ballColour;
  Check((c & 0xFF) > 0xC0 && (c >> 16) < 0x80, "the ball is not blue: " + std::to_string(c));
  // The blip: silence until Space at 1700 ms, sound after it.
  const std::vector<int16_t>& s = first.result.sound;
  const size_t space = (1700 - 1000) * 48 * 2;
  bool silent = s.size() > space;
  for (size_t i = 0; i < space && i < s.size(); ++i) silent = silent && s[i] == 0;
  bool heard = false;
  for (size_t i = space; i < s.size() && i < space + 48 * 2 * 100; ++i) heard = heard || s[i] != 0;
  Check(silent && heard, "the blip is not heard at Space alone");
  Check(second.frames == first.frames, "a second run presented other frames");
  Check(second.result.sound == first.result.sound, "a second run played other samples");
  if (failures == 0)
    std::printf("lua-game check passed: %zu presents, the same twice\n", first.frames.size());
  return failures ? 1 : 0;
}
