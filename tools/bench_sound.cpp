// Benchmark of sound: the mixer's cost per second of output with 1, 16 and 64
// channels playing (a 44.1 kHz stereo loop resampled to 48 kHz, each channel
// at its own pan, volume and rate), as CPU time and as a share of one core;
// and, on the SDL host, the time from a play call to the buffer that carries
// its first sample, with the sound server's own latency as it reports it
// (PulseAudio's `pactl list sink-inputs`) when there is one.
//
// Run the latency part with a sound server (a desktop session, or a private
// PulseAudio with a null sink as e2e/sound_server_test.sh starts one);
// without one it says so and prints the mixer's figures only.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "host/host.h"
#include "tools/bench_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

engine::SoundRef Loop() {
  // Two seconds of a chord, left and right apart.
  engine::SoundRef sound = engine::CreateSound(88200, 2, 44100, engine::SoundFlagLoop);
  for (size_t f = 0; f < 88200; ++f) {
    const double t = double(f) / 44100;
    sound->samples[2 * f] = int16_t(8000 * std::sin(2 * M_PI * 220 * t));
    sound->samples[2 * f + 1] = int16_t(8000 * std::sin(2 * M_PI * 330 * t));
  }
  return sound;
}

void MixerCost() {
  const engine::SoundRef sound = Loop();
  constexpr int kSeconds = 10, kBuffer = 512;
  std::printf("mixer: %d s of 48 kHz stereo output in buffers of %d frames, median of 5 runs\n",
              kSeconds, kBuffer);
  std::printf("  %8s  %14s  %12s\n", "channels", "CPU ms per s", "of one core");
  for (int channels : {1, 16, 64}) {
    std::vector<double> costs;
    for (int run = 0; run < 5; ++run) {
      engine::audio::Mixer mixer(48000);
      for (int c = 0; c < channels; ++c)
        mixer.Start(sound, false, 0.3f + 0.01f * float(c % 50), float(c % 9) / 4 - 1,
                    0.8f + 0.01f * float(c % 40));
      std::vector<int16_t> out(2 * kBuffer);
      const double start = ThreadCpuSeconds();
      for (int i = 0; i < kSeconds * 48000 / kBuffer; ++i) mixer.Mix(out.data(), kBuffer);
      costs.push_back((ThreadCpuSeconds() - start) / kSeconds);
    }
    const double cost = bench::Percentile(costs, 0.5);
    std::printf("  %8d  %14.3f  %11.2f%%\n", channels, cost * 1000, cost * 100);
  }
}

void Latency() {
  auto& host = engine::host::TheHost();
  auto mixer = std::make_shared<engine::audio::Mixer>(48000);
  std::atomic<long long> heardAt{0};
  std::string error;
  const int rate = host.OpenAudio(
      [&, m = mixer.get()](int16_t* stereo, int frames) {
        m->Mix(stereo, frames);
        if (heardAt.load(std::memory_order_relaxed) == 0 &&
            std::any_of(stereo, stereo + 2 * frames, [](int16_t s) { return s != 0; }))
          heardAt = Clock::now().time_since_epoch().count();
      },
      &error);
  if (rate <= 0) {
    std::printf("latency: no sound output here (%s)\n", error.c_str());
    return;
  }
  mixer->SetOutputRate(rate);
  engine::SoundRef click = engine::CreateSound(480, 1, 48000, 0);
  std::fill(click->samples.begin(), click->samples.end(), int16_t(4000));
  std::vector<double> waits;
  // The first plays wait for the device's stream to start: not counted.
  for (int i = -5; i < 100; ++i) {
    heardAt = 0;
    const auto played = Clock::now();
    mixer->Start(click, false, 1, 0, 1);
    while (heardAt == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (i >= 0) waits.push_back(double(heardAt - played.time_since_epoch().count()) / 1e6);
    // At an uneven spot of the next buffer each time.
    std::this_thread::sleep_for(std::chrono::microseconds(20000 + 137 * (i % 50)));
  }
  std::printf(
      "latency: output at %d Hz; play call to the buffer that carries it (100 plays "
      "after 5 to warm up): median %.1f ms, 95th percentile %.1f ms, worst %.1f ms\n",
      rate, bench::Percentile(waits, 0.5), bench::Percentile(waits, 0.95),
      bench::Percentile(waits, 1));
  // The loop keeps the output busy while the server is asked.
  engine::SoundRef hum = Loop();
  mixer->Start(hum, false, 0.1f, 0, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::fflush(stdout);
  if (std::system("pactl list sink-inputs 2>/dev/null | grep -E 'Latency' | sed 's/^[[:space:]]*/  "
                  "server: /'") != 0)
    std::printf("  (no PulseAudio to ask for its latency)\n");
  host.CloseAudio();
}

}  // namespace

int main() {
  MixerCost();
  Latency();
  return 0;
}
