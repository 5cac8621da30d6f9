// Plays a known sound through the engine's sound output on the SDL host, and
// writes what the mixer makes of it (16-bit stereo, raw) to the file named by
// its argument, for e2e/sound_server_test.sh to find in what reached the
// sound server. Prints "Rate <hz>" before it plays and "Played" once the
// channel has ended; without a sound output, "NoSound <reason>" (exit 3).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "audio/channel.h"
#include "audio/mixer.h"
#include "audio/sound_output.h"
#include "display/clock.h"

using namespace engine;

namespace {

// Half a second of noise over a slow ramp, never silent at its start, so
// that it can be found whole in a recording.
SoundRef ProbeSound() {
  SoundRef sound = CreateSound(24000, 1, 48000, 0);
  uint32_t state = 12345;
  for (size_t i = 0; i < sound->samples.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const int noise = int(state >> 20) - 2048;  // -2048..2047
    sound->samples[i] = int16_t(noise * 6 + (int(i % 4800) - 2400) * 4 + 1);
  }
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mixedPath = argc > 1 ? argv[1] : "mixed.raw";
  int code = 0;
  const int ended = RunProgram(argc, argv, [&] {
    if (!SoundAvailable()) {
      std::printf("NoSound %s\n", SoundUnavailableReason().c_str());
      std::fflush(stdout);
      code = 3;
      return;
    }
    const SoundRef sound = ProbeSound();
    const int rate = SoundMixer()->OutputRate();
    // The mixer's own output of the sound alone, at the device's rate.
    audio::Mixer alone(rate);
    alone.Start(sound, false, 1, 0, 1);
    const int frames = int(sound->Frames() * rate / 48000);
    std::vector<int16_t> mixed(size_t(2 * frames));
    alone.Mix(mixed.data(), frames);
    std::ofstream(mixedPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(mixed.data()), std::streamsize(2 * mixed.size()));

    std::printf("Rate %d\n", rate);
    std::fflush(stdout);
    const ChannelRef channel = PlaySound(sound);
    while (ChannelPlaying(channel)) DelayMillis(5);
    DelayMillis(300);  // the server's buffer drains
    std::printf("Played\n");
    std::fflush(stdout);
  });
  return ended != 0 ? ended : code;
}
