// sound's check: runs SoundMain on the virtual host with keys scripted,
// records what it plays, and holds the recording to the samples of its two
// files as the engine loads them: silence until Space, then the blip as it
// is on both sides; the hum looping from H, centred, then only on the right
// once panned fully right, and silence after H again. A second run records
// the same bytes. Prints what is wrong and exits with 1 when a check fails.
#include <climber/engine.h>
#include <climber/testing/scripted_run.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "sound check failed: %s\n", what.c_str());
  ++failures;
}

constexpr int kPerMs = 48;  // frames of the recording per virtual ms

struct Recording {
  std::vector<int16_t> stereo;
  int Left(size_t f) const { return stereo[2 * f]; }
  int Right(size_t f) const { return stereo[2 * f + 1]; }
  size_t Frames() const { return stereo.size() / 2; }
};

// Where in [from, to) the recording's left side starts to follow `samples`
// (all of them, or as many as fit before `until`); -1 when nowhere.
long Find(const Recording& r, const std::vector<int16_t>& samples, size_t from, size_t to,
          size_t until) {
  for (size_t at = from; at < to; ++at) {
    bool same = true;
    for (size_t i = 0; i < samples.size() && at + i < until && same; ++i)
      same = r.Left(at + i) == samples[i];
    if (same) return static_cast<long>(at);
  }
  return -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main() {
  engine::testing::ScriptedRun run;
  run.script = engine::host::ParseVirtualScript(
      "500 press Space\n"
      "1000 press H\n"
      "1500 press Right\n1500 press Right\n1500 press Right\n1500 press Right\n"
      "2000 press H\n"
      "2300 press Escape\n");
  run.soundFile = "first.wav";
  run.recordSound = true;
  const engine::testing::RunResult first = engine::testing::RunScripted(run, SoundMain);
  run.soundFile = "second.wav";
  const engine::testing::RunResult second = engine::testing::RunScripted(run, SoundMain);
  Check(first.how == engine::testing::RunEnd::ProgramEnded && first.exitCode == 0,
        "the program did not end well: a file could not be read");
  Check(second.sound == first.sound, "a second run recorded other samples");
  Check(Slurp("first.wav") == Slurp("second.wav") && !Slurp("first.wav").empty(),
        "the two WAV files differ");

  const engine::SoundRef blip = engine::LoadSound("data/blip.wav", 0);
  const engine::SoundRef hum = engine::LoadSound("data/hum.ogg", 0);
  Check(blip && hum, "cannot load the sounds: " + engine::LastIOError());
  const Recording r{first.sound};
  Check(r.Frames() >= 2300 * kPerMs, "the recording is " + std::to_string(r.Frames()) + " frames");
  if (failures) return 1;

  // Until Space, nothing; then the blip within a frame (60 Hz), exactly.
  const long b = Find(r, blip->samples, 500 * kPerMs, 520 * kPerMs, r.Frames());
  Check(b >= 0, "the blip is not there as it is in its file");
  for (size_t f = 0; f < 500 * kPerMs; ++f)
    Check(r.Left(f) == 0 && r.Right(f) == 0, "noise before Space");
  // The hum from H, looping, the same on both sides until panned right.
  const size_t len = hum->samples.size();
  const long h = Find(r, hum->samples, 1000 * kPerMs, 1020 * kPerMs, 1500 * kPerMs);
  Check(h >= 0, "the hum is not there as it is in its file");
  if (failures) return 1;
  int wrong = 0;
  for (size_t f = size_t(h); f < 1500 * kPerMs; ++f) {
    const int s = hum->samples[(f - size_t(h)) % len];
    wrong += r.Left(f) != s || r.Right(f) != s;
  }
  Check(wrong == 0, std::to_string(wrong) + " frames of the centred hum differ");
  wrong = 0;
  for (size_t f = 1520 * kPerMs; f < 2000 * kPerMs; ++f)
    wrong += r.Left(f) != 0 || r.Right(f) != hum->samples[(f - size_t(h)) % len];
  Check(wrong == 0, std::to_string(wrong) + " frames of the hum panned right differ");
  for (size_t f = 2020 * kPerMs; f < r.Frames(); ++f)
    Check(r.Left(f) == 0 && r.Right(f) == 0, "sound after the hum was stopped");
  if (failures == 0) std::printf("sound check passed\n");
  return failures ? 1 : 0;
}
