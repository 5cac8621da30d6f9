// The mixer on its own: what it makes of sounds (resampling, volume, pan,
// saturation, loops, ends), and that the audio thread's side never allocates
// while the main thread drives it from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "audio/mixer.h"

// Counts the allocations of threads that ask for it: the audio side of the
// mixer must make none.
namespace {
thread_local bool countAllocations = false;
std::atomic<long> allocationsCounted{0};
}  // namespace

void* operator new(std::size_t size) {
  if (countAllocations) allocationsCounted++;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace engine::audio {
namespace {

SoundRef MakeSound(std::vector<int16_t> samples, int channels, int rate, int flags = 0) {
  auto sound = std::make_shared<TSound>();
  sound->samples = std::move(samples);
  sound->channels = channels;
  sound->rate = rate;
  sound->flags = flags;
  return sound;
}

std::vector<int16_t> Mix(Mixer& mixer, int frames) {
  std::vector<int16_t> out(size_t(2 * frames), 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

TEST(Mixer, ASoundAtTheOutputRateComesOutAsItIsAndThenEnds) {
  Mixer mixer(48000);
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 7};
  auto voice = mixer.Start(MakeSound(samples, 1, 48000), false, 1, 0, 1);
  EXPECT_FALSE(Mixer::Ended(*voice));
  const auto out = Mix(mixer, 8);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 1000, 1000, -1000, -1000, 32767, 32767, -32768, -32768,
                                       7, 7, 0, 0, 0, 0}));
  EXPECT_TRUE(Mixer::Ended(*voice));
}

TEST(Mixer, ResamplesLinearlyBetweenFrames) {
  Mixer mixer(48000);
  // At half the output rate every second output frame lies halfway.
  mixer.Start(MakeSound({0, 1000, 3000, -3000}, 1, 24000), false, 1, 0, 1);
  EXPECT_EQ(Left(Mix(mixer, 8)), (std::vector<int16_t>{0, 500, 1000, 2000, 3000, 0, -3000, -3000}));
  // Played at twice its speed, a sound at the output rate skips every other frame.
  mixer.Start(MakeSound({10, 20, 30, 40, 50, 60}, 1, 48000), false, 1, 0, 2);
  EXPECT_EQ(Left(Mix(mixer, 4)), (std::vector<int16_t>{10, 30, 50, 0}));
}

TEST(Mixer, VolumePanAndMasterScaleAndStereoKeepsItsSides) {
  const struct {
    float volume, pan, master;
    int16_t left, right;
  } cases[] = {
      {1, 0, 1, 20000, -20000}, {0.5f, 0, 1, 10000, -10000}, {1, -1, 1, 20000, 0},
      {1, 1, 1, 0, -20000},     {1, 0.5f, 1, 10000, -20000}, {1, 0, 0.25f, 5000, -5000},
      {2, 5, 1, 0, -20000},  // held to 0..1 and -1..1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan << " " << c.master);
    Mixer mixer(48000);
    mixer.SetMasterVolume(c.master);
    mixer.Start(MakeSound({20000, -20000}, 2, 48000), false, c.volume, c.pan, 1);
    const auto out = Mix(mixer, 1);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
}

TEST(Mixer, LoudSoundsSaturateInsteadOfWrappingAround) {
  Mixer mixer(48000);
  for (int i = 0; i < 3; ++i) mixer.Start(MakeSound({30000, -30000}, 1, 48000), false, 1, 0, 1);
  EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

TEST(Mixer, LoopsWrapAroundUntilStoppedAndPausedVoicesHold) {
  Mixer mixer(48000);
  auto loop = mixer.Start(MakeSound({1, 2, 3}, 1, 48000, SoundFlagLoop), false, 1, 0, 1);
  EXPECT_EQ(Left(Mix(mixer, 7)), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
  mixer.SetPaused(*loop, true);
  EXPECT_EQ(Left(Mix(mixer, 2)), (std::vector<int16_t>{0, 0}));
  mixer.SetPaused(*loop, false);
  EXPECT_EQ(Left(Mix(mixer, 2)), (std::vector<int16_t>{2, 3}));
  mixer.Stop(*loop);
  EXPECT_TRUE(Mixer::Ended(*loop));
  EXPECT_EQ(Left(Mix(mixer, 2)), (std::vector<int16_t>{0, 0}));
  // Cued voices wait for their resume; an empty sound ends at once.
  auto cued = mixer.Start(MakeSound({9}, 1, 48000), true, 1, 0, 1);
  auto empty = mixer.Start(MakeSound({}, 1, 48000, SoundFlagLoop), false, 1, 0, 1);
  EXPECT_EQ(Left(Mix(mixer, 1)), (std::vector<int16_t>{0}));
  EXPECT_TRUE(Mixer::Ended(*empty));
  mixer.SetPaused(*cued, false);
  EXPECT_EQ(Left(Mix(mixer, 2)), (std::vector<int16_t>{9, 0}));
}

TEST(Mixer, FinishedVoicesAreFreedOnceNoCommandNamesThem) {
  Mixer mixer(48000);
  auto voice = mixer.Start(MakeSound({1}, 1, 48000), false, 1, 0, 1);
  Mix(mixer, 2);
  ASSERT_TRUE(Mixer::Ended(*voice));
  voice.reset();
  mixer.Start(MakeSound({1}, 1, 48000), false, 1, 0, 1);  // frees what has finished
  EXPECT_EQ(mixer.VoicesHeld(), 1u);
}

TEST(Mixer, CommandsBeyondTheQueueWaitTheirTurnInOrder) {
  Mixer mixer(48000);
  auto voice = mixer.Start(MakeSound({10000}, 1, 48000, SoundFlagLoop), false, 1, 0, 1);
  for (int i = 0; i < 10000; ++i) mixer.SetGains(*voice, i % 2 ? 0.25f : 0.5f, 0);
  // The queue holds 4096: the rest, the last 0.25 among them, follow with
  // the main thread's next calls, before what those send.
  for (int i = 0; i < 3; ++i) {
    Mix(mixer, 1);
    mixer.SetMasterVolume(1);
  }
  EXPECT_EQ(Mix(mixer, 1)[0], 2500);
}

TEST(Mixer, TheAudioThreadNeverAllocatesWhileTheMainThreadPlaysAndStops) {
  Mixer mixer(48000);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<int16_t> out(2 * 512);
    countAllocations = true;
    while (!done) mixer.Mix(out.data(), 512);
    countAllocations = false;
  });
  const auto sound = MakeSound(std::vector<int16_t>(300, 1000), 1, 44100);
  std::vector<std::shared_ptr<Voice>> voices;
  for (int i = 0; i < 20000; ++i) {
    voices.push_back(mixer.Start(sound, i % 3 == 0, 0.5f, -0.5f, 1.5f));
    if (i % 2) mixer.Stop(*voices[voices.size() / 2]);
    if (i % 5 == 0) mixer.SetRate(*voices.back(), 0.5f);
    if (voices.size() > 64) voices.erase(voices.begin(), voices.begin() + 32);
  }
  done = true;
  audio.join();
  EXPECT_EQ(allocationsCounted.load(), 0);
}

}  // namespace
}  // namespace engine::audio
