/*
 * Implements the mixer in two halves that share voices and a command queue. The main-thread half
 * updates its own fields of a voice and sends numbered commands; those that find the queue full
 * wait in pending_ and go before any newer one. The audio-thread half applies every queued command
 * at the start of each Mix, publishes the newest sequence number in applied_, then sums the linked
 * voices block by block in fixed point. Starting a voice first frees voices that are finished and
 * whose last command has been applied.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {

// Caps at 1 and scales to 16.16: 0.5 gives lround(0.5 × 65536) = 32768; zero, negative or NaN give
// 0.
int32_t GainOf(float value) {
  if (!(value > 0)) return 0;  // NaN too
  return int32_t(std::lround(std::min(value, 1.0f) * kUnityGain));
}

int16_t Saturate(int64_t value) {
  return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

void PanGains(float volume, float pan, int32_t* left, int32_t* right) {
  // A NaN pan becomes 0 and one below -1 becomes -1; the next line caps it at 1.
  if (!(pan >= -1)) pan = pan > 1 ? 1 : std::isnan(pan) ? 0 : -1;
  pan = std::min(pan, 1.0f);
  // Example: volume 0.8, pan 0.5 gives left GainOf(0.4) = 26214 and right GainOf(0.8) = 52429.
  const float v = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  *left = GainOf(v * std::min(1.0f, 1 - pan));
  *right = GainOf(v * std::min(1.0f, 1 + pan));
}

uint64_t StepFor(int soundRate, float playbackRate, int outputRate) {
  // 1/100 to 100 times the sound's own speed.
  const double rate =
      std::isnan(playbackRate) ? 1.0 : std::clamp(double(playbackRate), 0.01, 100.0);
  // Sound frames per output frame in 32.32: a 22050 Hz sound at rate 1 into 44100 Hz output gives
  // 0.5 × 2^32 = 2147483648.
  const double step = double(soundRate) * rate / double(outputRate) * 4294967296.0;
  // At least 1, so a position always moves on.
  return std::max<uint64_t>(1, uint64_t(std::llround(step)));
}

// One block of left and right sums, sized here so that Mix never allocates.
Mixer::Mixer(int outputRate) : outputRate_(outputRate), sum_(2 * kBlockFrames) {}

Mixer::~Mixer() = default;

// --- main thread ------------------------------------------------------------

std::shared_ptr<Voice> Mixer::Start(const SoundRef& sound, bool paused, float volume, float pan,
                                    float rate) {
  // Keeps voices_ from growing with every sound played.
  FreeFinished();
  auto voice = std::make_shared<Voice>();
  voice->sound = sound;
  voice->paused = paused;
  voice->samples = sound->samples.data();
  // Any channel count but 2 is mixed as mono.
  voice->channels = sound->channels == 2 ? 2 : 1;
  voice->frames = sound->samples.size() / size_t(voice->channels);
  voice->loop = (sound->flags & SoundFlagLoop) != 0;
  voice->step = StepFor(sound->rate, rate, outputRate_);
  PanGains(volume, pan, &voice->leftGain, &voice->rightGain);
  voice->mixPaused = paused;
  voices_.push_back(voice);
  // A raw pointer crosses the queue; voices_ keeps the voice alive until FreeFinished lets it go.
  Send({Command::Add, voice.get()});
  return voice;
}

void Mixer::Stop(Voice& voice) {
  // `stopped` makes Ended true at once, before the audio thread applies the Remove.
  if (Ended(voice)) return;
  voice.stopped = true;
  Send({Command::Remove, &voice});
}

void Mixer::SetPaused(Voice& voice, bool paused) {
  // A pause or resume that changes nothing sends no command.
  if (Ended(voice) || voice.paused == paused) return;
  voice.paused = paused;
  Send({paused ? Command::Pause : Command::Resume, &voice});
}

void Mixer::SetGains(Voice& voice, float volume, float pan) {
  if (Ended(voice)) return;
  Command command{Command::Gains, &voice};
  PanGains(volume, pan, &command.left, &command.right);
  Send(command);
}

void Mixer::SetRate(Voice& voice, float rate) {
  if (Ended(voice)) return;
  Command command{Command::Step, &voice};
  command.step = StepFor(voice.sound->rate, rate, outputRate_);
  Send(command);
}

void Mixer::SetMasterVolume(float volume) {
  Command command{Command::Master};
  command.left = GainOf(volume);
  Send(command);
}

void Mixer::Send(Command command) {
  // Numbers start at 1, so an applied_ of 0 means nothing applied yet.
  command.sequence = ++sequence_;
  if (command.voice) command.voice->lastCommand = command.sequence;
  SendPending();
  // If older commands still wait, this one queues behind them instead of overtaking them.
  if (!pending_.empty() || !commands_.Push(command)) pending_.push_back(command);
}

void Mixer::SendPending() {
  while (!pending_.empty() && commands_.Push(pending_.front())) pending_.pop_front();
}

void Mixer::FreeFinished() {
  SendPending();
  const uint64_t applied = applied_.load(std::memory_order_acquire);
  std::erase_if(voices_, [applied](const std::shared_ptr<Voice>& voice) {
    // A voice is freed only when finished and every command naming it has been applied; otherwise
    // a queued command could reach freed memory.
    return voice->finished.load(std::memory_order_acquire) && voice->lastCommand <= applied;
  });
}

// --- audio thread -----------------------------------------------------------

void Mixer::ApplyCommands() {
  Command command;
  uint64_t newest = 0;
  while (commands_.Pop(command)) {
    newest = command.sequence;
    Voice* voice = command.voice;
    if (command.op == Command::Master) {
      master_ = command.left;
      continue;
    }
    // Add links the voice at the head of the audio thread's list.
    if (command.op == Command::Add) {
      voice->mixing = true;
      voice->next = playing_;
      playing_ = voice;
      continue;
    }
    // A voice the mix already finished still lives, held in voices_ by its lastCommand, so its
    // late commands are dropped here.
    if (!voice->mixing) continue;  // it has ended meanwhile
    switch (command.op) {
      case Command::Remove:
        Unlink(voice);
        Finish(voice);
        break;
      case Command::Pause: voice->mixPaused = true; break;
      case Command::Resume: voice->mixPaused = false; break;
      case Command::Gains:
        voice->leftGain = command.left;
        voice->rightGain = command.right;
        break;
      case Command::Step: voice->step = command.step; break;
      default: break;
    }
  }
  // Release pairs with FreeFinished's acquire.
  if (newest) applied_.store(newest, std::memory_order_release);
}

void Mixer::Unlink(Voice* voice) {
  // Walking the link pointers removes the head without a special case.
  for (Voice** link = &playing_; *link; link = &(*link)->next) {
    if (*link == voice) {
      *link = voice->next;
      return;
    }
  }
}

void Mixer::Finish(Voice* voice) {
  voice->mixing = false;
  voice->next = nullptr;
  // Stored last, after `next` is cleared, so the main thread sees a voice wholly out of the list.
  voice->finished.store(true, std::memory_order_release);
}

void Mixer::Mix(int16_t* stereo, int frames) {
  ApplyCommands();
  int32_t* sum = sum_.data();
  while (frames > 0) {
    const int n = std::min(frames, kBlockFrames);
    std::fill_n(sum, 2 * n, 0);
    for (Voice** link = &playing_; *link;) {
      Voice* voice = *link;
      // A paused voice stays linked without moving; one that reaches its end is unlinked during
      // the walk.
      if (voice->mixPaused || MixVoice(*voice, sum, n)) {
        link = &voice->next;
      } else {
        *link = voice->next;
        Finish(voice);
      }
    }
    // Master is 16.16; the product is taken in 64 bits. A sum of 40000 at unity stays 40000 and
    // saturates to 32767.
    for (int i = 0; i < 2 * n; ++i) stereo[i] = Saturate((int64_t{sum[i]} * master_) >> 16);
    stereo += 2 * n;
    frames -= n;
  }
}

// Adds `frames` frames of the voice to the sum; false once it has played to
// its end (a looping voice never does). Samples between two frames of the
// sound are interpolated linearly, with 15 bits of the position's fraction so
// that every product fits in 32 bits.
bool Mixer::MixVoice(Voice& voice, int32_t* sum, int frames) {
  return voice.channels == 1 ? MixFrames<1>(voice, sum, frames) : MixFrames<2>(voice, sum, frames);
}

template <int kChannels>
bool Mixer::MixFrames(Voice& voice, int32_t* sum, int frames) {
  const uint64_t count = voice.frames;
  // An empty sound ends at once.
  if (count == 0) return false;
  const uint64_t end = count << 32;
  const int16_t* s = voice.samples;
  const int32_t leftGain = voice.leftGain, rightGain = voice.rightGain;
  const uint64_t step = voice.step;
  uint64_t position = voice.position;
  for (int i = 0; i < frames; ++i) {
    if (position >= end) {
      if (!voice.loop) {
        voice.position = position;
        return false;
      }
      // Modulo rather than subtraction also wraps a step longer than the whole sound.
      position %= end;
    }
    const uint64_t at = position >> 32;
    // Past the last frame: the first for a loop, the last itself otherwise, so nothing is read
    // beyond the samples.
    const uint64_t after = at + 1 < count ? at + 1 : voice.loop ? 0 : at;
    // Top 15 bits of the fraction: a half frame (0x80000000) gives 0x4000, the midpoint of al and
    // bl.
    const int32_t fraction = int32_t((position >> 17) & 0x7FFF);
    const int32_t al = s[kChannels * at], bl = s[kChannels * after];
    const int32_t left = al + (((bl - al) * fraction) >> 15);
    int32_t right = left;
    if constexpr (kChannels == 2) {
      const int32_t ar = s[2 * at + 1], br = s[2 * after + 1];
      right = ar + (((br - ar) * fraction) >> 15);
    }
    // 32767 × 65536 is still below 2^31, so the product fits in 32 bits.
    sum[2 * i] += (left * leftGain) >> 16;
    sum[2 * i + 1] += (right * rightGain) >> 16;
    position += step;
  }
  voice.position = position;
  return voice.loop || position < end;
}

}  // namespace engine::audio
