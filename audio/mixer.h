// The software mixer: any number of voices (a sound playing on a channel),
// each resampled to the output's rate by linear interpolation, scaled by its
// volume and pan, summed, scaled by the master volume and saturated into
// 16-bit stereo. All of it in integers, so that every build and every run
// gives the same samples.
//
// Two threads use it. The main thread starts voices and changes them; the
// audio thread (the host's, or the main thread itself on hosts that pull
// sound in virtual time) calls Mix. They meet only in a lock-free queue of
// commands and a few atomics, so that Mix never locks, waits or allocates:
//   - the main thread makes and frees every voice; the audio thread links a
//     started voice into its own list, unlinks it when it ends or is
//     stopped, and then sets its `finished` flag;
//   - every command carries a sequence number, and Mix publishes the newest
//     one it has applied. The main thread frees a finished voice only once
//     every command naming it has been applied, so the audio thread never
//     meets a freed voice;
//   - when the queue is full, the main thread keeps its commands and sends
//     them with its next call, in order.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "audio/sound.h"
#include "audio/spsc_queue.h"

namespace engine::audio {

// Gains and positions in fixed point: 1.0 is 1 << 16 for gains, 1 << 32 for
// positions and steps (frames of the sound).
inline constexpr int32_t kUnityGain = 1 << 16;

// Volume (0..1) and pan (-1 left .. 1 right) as the left and right gains: the
// side the sound is panned away from fades, the other stays at the volume.
void PanGains(float volume, float pan, int32_t* left, int32_t* right);
// How far a voice moves through its sound per output frame.
uint64_t StepFor(int soundRate, float playbackRate, int outputRate);

class Voice {
public:
  // Main thread only.
  SoundRef sound;        // keeps the samples alive
  bool stopped = false;  // stopped by the program (the audio thread may not know yet)
  bool paused = false;
  uint64_t lastCommand = 0;  // the newest command naming this voice

  // Set before the voice is started; then the audio thread's alone.
  const int16_t* samples = nullptr;
  uint64_t frames = 0;
  int channels = 1;
  bool loop = false;
  uint64_t position = 0;  // in the sound, 32.32 frames
  uint64_t step = 0;
  int32_t leftGain = kUnityGain, rightGain = kUnityGain;
  bool mixPaused = false;
  bool mixing = false;  // in the audio thread's list
  Voice* next = nullptr;

  // Set by the audio thread once the voice has left the mix for good.
  std::atomic<bool> finished{false};
};

class Mixer {
public:
  explicit Mixer(int outputRate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // The output's frames a second. Read by the main thread only (for the
  // steps of the voices it starts), so it may be set while Mix runs.
  int OutputRate() const { return outputRate_; }
  void SetOutputRate(int rate) { outputRate_ = rate; }

  // --- main thread ----------------------------------------------------------
  // A voice playing `sound` from its start (or waiting, paused).
  std::shared_ptr<Voice> Start(const SoundRef& sound, bool paused, float volume, float pan,
                               float rate);
  void Stop(Voice& voice);
  void SetPaused(Voice& voice, bool paused);
  void SetGains(Voice& voice, float volume, float pan);
  void SetRate(Voice& voice, float rate);
  void SetMasterVolume(float volume);
  // Whether the voice has ended or been stopped.
  static bool Ended(const Voice& voice) {
    return voice.stopped || voice.finished.load(std::memory_order_acquire);
  }
  // How many voices the mixer still holds (playing, paused, or finished but
  // not yet freed).
  size_t VoicesHeld() const { return voices_.size(); }

  // --- audio thread ---------------------------------------------------------
  // The next `frames` frames of output, left and right.
  void Mix(int16_t* stereo, int frames);

private:
  struct Command {
    enum Op : uint8_t { Add, Remove, Pause, Resume, Gains, Step, Master };
    Op op = Add;
    Voice* voice = nullptr;
    int32_t left = 0, right = 0;  // Gains; Master in `left`
    uint64_t step = 0;
    uint64_t sequence = 0;
  };
  static constexpr int kBlockFrames = 1024;

  // Main thread.
  void Send(Command command);
  void SendPending();
  void FreeFinished();

  // Audio thread.
  void ApplyCommands();
  void Unlink(Voice* voice);
  void Finish(Voice* voice);
  bool MixVoice(Voice& voice, int32_t* sum, int frames);
  template <int kChannels>
  bool MixFrames(Voice& voice, int32_t* sum, int frames);

  int outputRate_;
  SpscQueue<Command, 4096> commands_;
  std::atomic<uint64_t> applied_{0};  // the newest command Mix has applied

  // Main thread.
  std::vector<std::shared_ptr<Voice>> voices_;
  std::deque<Command> pending_;  // waiting for room in the queue
  uint64_t sequence_ = 0;

  // Audio thread.
  Voice* playing_ = nullptr;
  int32_t master_ = kUnityGain;
  std::vector<int32_t> sum_;  // one block, left and right; sized once
};

}  // namespace engine::audio
