// Sound in a page: run in the page, it opens a display, says "sound probe:
// ready", and when Space is pressed plays a known sound (a ramp of 24,000
// frames at 48 kHz, never silent: sample i is 1000 + 7 * (i % 1000)) on the
// web host's Web Audio output, then says "sound probe: played <rate>" half a
// second after its channel has ended, or "sound probe: no sound <reason>".
#include <cstdio>
#include <string>

#include "app/program.h"
#include "audio/channel.h"
#include "audio/mixer.h"
#include "audio/sound_output.h"
#include "base/error.h"
#include "base/key_codes.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"

namespace {

void Say(const std::string& line) {
  std::printf("sound probe: %s\n", line.c_str());
  std::fflush(stdout);
}

void Frame() {
  engine::Cls();
  engine::FlipGraphics(-1);
}

void Probe() {
  using namespace engine;
  if (!OpenGraphics(64, 64, 0, 60, 0)) throw RuntimeError(LastGraphicsError());
  Say("ready");
  while (KeyHitCount(KeySpace) == 0) Frame();
  if (!SoundAvailable()) {
    Say("no sound " + SoundUnavailableReason());
    return;
  }
  SoundRef ramp = CreateSound(24000, 1, 48000, 0);
  for (size_t i = 0; i < ramp->samples.size(); ++i)
    ramp->samples[i] = int16_t(1000 + 7 * int(i % 1000));
  const ChannelRef channel = PlaySound(ramp);
  while (ChannelPlaying(channel)) Frame();
  // The mixer has given the output the sound's last frames: half a second
  // more for the output to play them (and ask for what comes after).
  for (int frame = 0; frame < 30; ++frame) Frame();
  Say("played " + std::to_string(SoundMixer()->OutputRate()));
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Probe); }
