// Sounds and channels as a game uses them, on the virtual host, whose sound
// output is pulled in virtual time and recorded: what a run plays is exact
// to the sample and the same in every run.
#include "audio/sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "audio/channel.h"
#include "audio/sound_output.h"
#include "display/clock.h"
#include "io/io_error.h"
#include "sound_files/sound_loading.h"
#include "testing/scripted_run.h"

namespace engine {
namespace {

// A mono sound of `frames` frames at the output rate, each sample `value`.
SoundRef Constant(int frames, int16_t value, int flags = 0) {
  SoundRef sound = CreateSound(frames, 1, 48000, flags);
  std::fill(sound->samples.begin(), sound->samples.end(), value);
  return sound;
}

// Frame f of a recording: {left, right}.
std::pair<int, int> FrameAt(const std::vector<int16_t>& stereo, size_t f) {
  return {stereo.at(2 * f), stereo.at(2 * f + 1)};
}

testing::RunResult Record(const std::function<void()>& main, std::string soundFile = "") {
  testing::ScriptedRun run;
  run.recordSound = true;
  run.soundFile = std::move(soundFile);
  return testing::RunScripted(run, main);
}

void PlayAScene() {
  // 0 ms: a 10 ms beep; 5 ms: a quieter loop panned right, slowed at 15 ms
  // and stopped at 25 ms.
  const ChannelRef beep = PlaySound(Constant(480, 8000));
  DelayMillis(5);
  const ChannelRef loop = CueSound(Constant(48, 4000, SoundFlagLoop));
  SetChannelVolume(loop, 0.5f);
  SetChannelPan(loop, 1);
  ResumeChannel(loop);
  DelayMillis(10);
  EXPECT_FALSE(ChannelPlaying(beep));  // its 10 ms are over
  EXPECT_TRUE(ChannelPlaying(loop));
  SetChannelRate(loop, 0.5f);
  DelayMillis(10);
  StopChannel(loop);
  EXPECT_FALSE(ChannelPlaying(loop));
  DelayMillis(5);
}

TEST(Sound, ARunRecordsWhatItPlaysToTheSampleAndTheSameEveryTime) {
  const testing::RunResult first = Record([] { PlayAScene(); });
  ASSERT_EQ(first.how, testing::RunEnd::ProgramEnded);
  ASSERT_EQ(first.sound.size(), size_t(2 * 30 * 48));  // 30 ms
  EXPECT_EQ(FrameAt(first.sound, 0), std::make_pair(8000, 8000));
  EXPECT_EQ(FrameAt(first.sound, 5 * 48 - 1), std::make_pair(8000, 8000));
  EXPECT_EQ(FrameAt(first.sound, 5 * 48), std::make_pair(8000, 10000));  // the loop joins right
  EXPECT_EQ(FrameAt(first.sound, 10 * 48), std::make_pair(0, 2000));     // the beep is over
  EXPECT_EQ(FrameAt(first.sound, 24 * 48), std::make_pair(0, 2000));     // slowed, still constant
  EXPECT_EQ(FrameAt(first.sound, 25 * 48), std::make_pair(0, 0));        // stopped

  const testing::RunResult second = Record([] { PlayAScene(); });
  EXPECT_EQ(second.sound, first.sound);
}

TEST(Sound, TheRecordingWrittenAsAWavFileLoadsBackAsRecorded) {
  const std::string path = ::testing::TempDir() + "climber-recording.wav";
  std::filesystem::remove(path);
  const testing::RunResult run = Record([] { PlayAScene(); }, path);
  ASSERT_EQ(run.how, testing::RunEnd::ProgramEnded);
  const SoundRef loaded = LoadSound(path, 0);
  ASSERT_TRUE(loaded) << LastIOError();
  EXPECT_EQ(loaded->rate, 48000);
  EXPECT_EQ(loaded->channels, 2);
  EXPECT_EQ(loaded->samples, run.sound);
}

TEST(Sound, WithoutAnOutputTheProgramRunsSilentlyAndChannelsAreHarmless) {
  ::testing::internal::CaptureStderr();
  const testing::RunResult run = Record([] {
    testing::RunHost()->RefuseAudio();
    EXPECT_FALSE(SoundAvailable());
    EXPECT_FALSE(SoundUnavailableReason().empty());
    const ChannelRef channel = PlaySound(Constant(100, 1000, SoundFlagLoop));
    ASSERT_TRUE(channel);
    EXPECT_FALSE(ChannelPlaying(channel));
    SetChannelVolume(channel, 0.5f);
    SetChannelPan(channel, -1);
    SetChannelRate(channel, 2);
    PauseChannel(channel);
    ResumeChannel(channel);
    StopChannel(channel);
    SetMasterVolume(0.5f);
    EXPECT_EQ(PlaySound(nullptr), nullptr);
    StopChannel(nullptr);
    EXPECT_FALSE(ChannelPlaying(nullptr));
    DelayMillis(10);
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(run.how, testing::RunEnd::ProgramEnded);
  EXPECT_TRUE(run.sound.empty());
}

TEST(Sound, ChannelsOfAClosedOutputHaveEndedAndAreHarmless) {
  ChannelRef kept;
  Record([&kept] {
    kept = PlaySound(Constant(48000, 1000, SoundFlagLoop));
    DelayMillis(1);
    EXPECT_TRUE(ChannelPlaying(kept));
  });
  // The run's end closed the output.
  EXPECT_FALSE(ChannelPlaying(kept));
  StopChannel(kept);
  SetChannelVolume(kept, 0);
}

}  // namespace
}  // namespace engine
