// The sprite benchmark's workload, the same in every program that runs it:
// N tinted 32x32 sprites with soft edges bouncing in an 800x600 window,
// alpha blended, drawn in order, and one line of text (the sprite count, in
// the engine's built-in 8x16 font) on top, white, at (8, 8). No pacing.
//
// Everything is integers, made by the minimal-standard generator from one
// seed, so that every program (and main.lua, which repeats this in Lua) puts
// the same sprites at the same places in every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bunnymark {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSpriteSize = 32;
constexpr int kClearRed = 32, kClearGreen = 48, kClearBlue = 64;
constexpr int kTextX = 8, kTextY = 8;
constexpr int kGlyphWidth = 8, kGlyphHeight = 16, kFirstGlyph = 32, kGlyphCount = 96;

struct Sprite {
  int x = 0, y = 0, vx = 0, vy = 0;
  uint8_t red = 0, green = 0, blue = 0;
};

// n sprites, placed and coloured by the generator.
std::vector<Sprite> MakeSprites(int n);
// One frame's motion: each sprite moves by its speed and bounces off the
// window's edges.
void Step(std::vector<Sprite>& sprites);
// The sprite's RGBA pixels, top row first: a disc with a half-transparent rim.
std::vector<uint8_t> SpritePixels();
// The built-in font's 96 glyphs side by side, RGBA, top row first: white
// where the glyph is lit, transparent elsewhere.
std::vector<uint8_t> FontStripPixels();
// The text each frame shows.
std::string Label(int n);

struct Options {
  int count = 1000;
  double seconds = 2.0;  // measured time, after the warm-up
  int frames = 0;        // measured frames instead, when above 0 (for profiles)
  std::string shot;      // where to write the picture of frame kShotFrame
  std::string driver;    // the drawing driver, for programs with several
};
constexpr int kShotFrame = 3;
constexpr int kWarmupFrames = 5;
// --count N --seconds S --frames N --shot FILE --driver NAME; exits with 2 on bad ones.
Options ParseOptions(int argc, char** argv, const char* program);

// Counts frames and CPU time. Call Frame() after each present; Done() says
// when to stop; Print() writes the result line the harness reads.
class Meter {
public:
  explicit Meter(const Options& options) : options_(options) {}
  // `drawCalls`: the program's draw calls so far, or -1 when not known.
  void Frame(long long drawCalls = -1);
  bool Done() const;
  void Print(const char* program) const;
  // True in the frame whose picture goes to the shot.
  bool ShotFrame() const { return frames_ == kShotFrame; }
  int FramesSoFar() const { return frames_; }
  bool Measuring() const { return frames_ >= kWarmupFrames; }

private:
  Options options_;
  int frames_ = 0;  // presents so far
  double wall0_ = 0, thread0_ = 0, process0_ = 0;
  double wall1_ = 0, thread1_ = 0, process1_ = 0;
  long long draws0_ = -1, draws1_ = -1;
};

// Writes an RGBA picture as raw bytes, top row first. `bottomUp`: the rows
// come bottom row first (as glReadPixels gives them).
void WriteShot(const std::string& path, const uint8_t* rgba, int width, int height, bool bottomUp);

}  // namespace bunnymark
