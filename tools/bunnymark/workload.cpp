// The sprite benchmark's workload and its measurements (see workload.h).
#include "tools/bunnymark/workload.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "draw/font.h"

namespace bunnymark {
namespace {

// The minimal-standard generator: exact in doubles too, which main.lua uses.
struct Generator {
  long long state = 12345;
  int Next(int range) {
    // The product stays below 2^47, so it fits in long long, and the state stays between 1 and
    // 2147483646; Next returns 0 to range - 1 and needs range above 0.
    state = state * 48271 % 2147483647;
    return static_cast<int>(state % range);
  }
};

// Joins whole seconds and nanoseconds into one double, so readings of the same clock can be
// subtracted.
double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Reflects about the edge rather than clamping: with limit 768, position 766 and speed 4, the step
// reaches 770, which folds back to 766 with speed -4; a step to -3 becomes 3.
void Bounce(int* position, int* speed, int limit) {
  *position += *speed;
  if (*position < 0) {
    *position = -*position;
    *speed = -*speed;
  } else if (*position > limit) {
    *position = 2 * limit - *position;
    *speed = -*speed;
  }
}

}  // namespace

std::vector<Sprite> MakeSprites(int n) {
  Generator g;
  std::vector<Sprite> sprites(static_cast<size_t>(n));
  for (Sprite& s : sprites) {
    // A range of 769 gives x from 0 to 768, so every sprite lies wholly inside the window.
    s.x = g.Next(kWidth - kSpriteSize + 1);
    s.y = g.Next(kHeight - kSpriteSize + 1);
    // Speed is 1 to 4 with a sign from a separate draw; the order of the Next calls fixes every
    // later sprite, so it must match the other programs.
    s.vx = (g.Next(4) + 1) * (g.Next(2) != 0 ? 1 : -1);
    s.vy = (g.Next(4) + 1) * (g.Next(2) != 0 ? 1 : -1);
    // Each tint channel is 128 to 255.
    s.red = static_cast<uint8_t>(128 + g.Next(128));
    s.green = static_cast<uint8_t>(128 + g.Next(128));
    s.blue = static_cast<uint8_t>(128 + g.Next(128));
  }
  return sprites;
}

void Step(std::vector<Sprite>& sprites) {
  for (Sprite& s : sprites) {
    Bounce(&s.x, &s.vx, kWidth - kSpriteSize);
    Bounce(&s.y, &s.vy, kHeight - kSpriteSize);
  }
}

std::vector<uint8_t> SpritePixels() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kSpriteSize) * kSpriteSize * 4);
  for (int y = 0; y < kSpriteSize; ++y)
    for (int x = 0; x < kSpriteSize; ++x) {
      // (2x - 31, 2y - 31): twice the offset from the centre.
      const int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kSpriteSize + x) * 4];
      p[0] = 255;
      p[1] = static_cast<uint8_t>(8 * y);
      p[2] = static_cast<uint8_t>(8 * x);
      // Since dx and dy are doubled offsets, d2 <= 900 means within 15 pixels of the centre and d2
      // <= 1024 within 16, a half-transparent rim; the corner (0, 0) gives d2 = 1922, fully
      // transparent.
      p[3] = d2 <= 900 ? 255 : d2 <= 1024 ? 128 : 0;
    }
  return rgba;
}

std::vector<uint8_t> FontStripPixels() {
  const int width = kGlyphCount * kGlyphWidth;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * kGlyphHeight * 4, 0);
  for (int r = 0; r < kGlyphHeight; ++r)
    for (int g = 0; g < kGlyphCount; ++g) {
      // The bitmap holds row r of every glyph in turn, and bit k lights column k of that row.
      const unsigned bits = engine::BuiltinFontBitmap[static_cast<size_t>(r * kGlyphCount + g)];
      for (int k = 0; k < kGlyphWidth; ++k)
        if ((bits >> k) & 1u)
          std::memset(&rgba[(static_cast<size_t>(r) * width + g * kGlyphWidth + k) * 4], 255, 4);
    }
  return rgba;
}

std::string Label(int n) { return std::to_string(n); }

Options ParseOptions(int argc, char** argv, const char* program) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Every option takes a value, so a lone last argument exits with 2.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s wants a value\n", program, a.c_str());
      std::exit(2);
    }
    const char* value = argv[++i];
    if (a == "--count") {
      // atoi gives 0 for text that is not a number, and a count of 0 passes the check below.
      o.count = std::atoi(value);
    } else if (a == "--seconds") {
      o.seconds = std::atof(value);
    } else if (a == "--frames") {
      o.frames = std::atoi(value);
    } else if (a == "--shot") {
      o.shot = value;
    } else if (a == "--driver") {
      o.driver = value;
    } else if (a == "--write-font") {  // the font strip, raw, for programs that cannot make it
      const std::vector<uint8_t> strip = FontStripPixels();
      WriteShot(value, strip.data(), kGlyphCount * kGlyphWidth, kGlyphHeight, false);
      std::exit(0);
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", program, a.c_str());
      std::exit(2);
    }
  }
  // The negated test also rejects a NaN from --seconds.
  if (o.count < 0 || !(o.seconds > 0)) {
    std::fprintf(stderr, "%s: --count and --seconds want positive numbers\n", program);
    std::exit(2);
  }
  return o;
}

void Meter::Frame(long long drawCalls) {
  ++frames_;
  const double wall = Seconds(CLOCK_MONOTONIC), thread = Seconds(CLOCK_THREAD_CPUTIME_ID),
               process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  // The fifth present sets the start; each later one moves the end, so the interval covers frames_
  // - kWarmupFrames frames.
  if (frames_ == kWarmupFrames) {
    wall0_ = wall;
    thread0_ = thread;
    process0_ = process;
    draws0_ = drawCalls;
  }
  wall1_ = wall;
  thread1_ = thread;
  process1_ = process;
  draws1_ = drawCalls;
}

bool Meter::Done() const {
  if (options_.frames > 0)
    return frames_ >= kWarmupFrames + options_.frames && frames_ > kShotFrame;
  return frames_ >= kWarmupFrames + 3 && frames_ > kShotFrame &&
         wall1_ - wall0_ >= options_.seconds;
}

void Meter::Print(const char* program) const {
  const int measured = frames_ - kWarmupFrames;
  if (measured <= 0) return;
  // Turns a total in seconds into milliseconds per frame: 105 presents and 2 s of wall time give
  // 100 measured frames and 20 ms.
  const double per = 1e3 / measured;
  std::printf("result program=%s n=%d frames=%d main_ms=%.4f process_ms=%.4f frame_ms=%.4f",
              program, options_.count, measured, (thread1_ - thread0_) * per,
              (process1_ - process0_) * per, (wall1_ - wall0_) * per);
  // draws0_ stays -1 unless Frame got a count at the warm-up frame.
  if (draws0_ >= 0) std::printf(" draws=%.1f", static_cast<double>(draws1_ - draws0_) / measured);
  std::printf("\n");
  std::fflush(stdout);
}

void WriteShot(const std::string& path, const uint8_t* rgba, int width, int height, bool bottomUp) {
  std::ofstream out(path, std::ios::binary);
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With bottomUp, output row 0 reads source row height - 1, so the file is always top row
    // first.
    const int from = bottomUp ? height - 1 - y : y;
    out.write(reinterpret_cast<const char*>(rgba + static_cast<size_t>(from) * row),
              static_cast<std::streamsize>(row));
  }
}

}  // namespace bunnymark
