/*
 * Turns the channel operations into mixer calls. Start makes a TChannel and, when an output
 * exists, asks the mixer for a voice and keeps only a weak link to the mixer. Every later
 * operation goes through LiveMixer, which yields the mixer only while the voice has neither ended
 * nor been stopped and the mixer still exists, so calls on null, ended or unheard channels do
 * nothing.
 */
#include "audio/channel.h"

#include "audio/mixer.h"
#include "audio/sound_output.h"

namespace engine {
namespace {

ChannelRef Start(const SoundRef& sound, bool paused) {
  if (!sound) return nullptr;
  // The channel is made even without a mixer; its voice stays null, so it reads as ended from the
  // start.
  auto channel = std::make_shared<TChannel>();
  if (auto mixer = SoundMixer()) {
    channel->voice = mixer->Start(sound, paused, channel->volume, channel->pan, channel->rate);
    // Weak, so a held channel does not keep a closed output's mixer alive; lock() then gives null.
    channel->mixer = mixer;
  }
  return channel;
}

// The mixer of a channel that has not ended, null otherwise.
std::shared_ptr<audio::Mixer> LiveMixer(const ChannelRef& channel) {
  if (!channel || !channel->voice || audio::Mixer::Ended(*channel->voice)) return nullptr;
  return channel->mixer.lock();
}

}  // namespace

ChannelRef PlaySound(const SoundRef& sound) { return Start(sound, false); }
ChannelRef CueSound(const SoundRef& sound) { return Start(sound, true); }

void StopChannel(const ChannelRef& channel) {
  if (auto mixer = LiveMixer(channel)) mixer->Stop(*channel->voice);
}

void PauseChannel(const ChannelRef& channel) {
  if (auto mixer = LiveMixer(channel)) mixer->SetPaused(*channel->voice, true);
}

void ResumeChannel(const ChannelRef& channel) {
  if (auto mixer = LiveMixer(channel)) mixer->SetPaused(*channel->voice, false);
}

void SetChannelVolume(const ChannelRef& channel, float volume) {
  if (!channel) return;
  // Stored before the live check, so the value is kept on the channel even when no voice hears it.
  channel->volume = volume;
  if (auto mixer = LiveMixer(channel)) mixer->SetGains(*channel->voice, volume, channel->pan);
}

void SetChannelPan(const ChannelRef& channel, float pan) {
  if (!channel) return;
  channel->pan = pan;
  if (auto mixer = LiveMixer(channel)) mixer->SetGains(*channel->voice, channel->volume, pan);
}

void SetChannelRate(const ChannelRef& channel, float rate) {
  if (!channel) return;
  channel->rate = rate;
  if (auto mixer = LiveMixer(channel)) mixer->SetRate(*channel->voice, rate);
}

bool ChannelPlaying(const ChannelRef& channel) {
  // A closed output has let its voices go: they end with it.
  return LiveMixer(channel) != nullptr;
}

bool ChannelPaused(const ChannelRef& channel) {
  // Reads the main thread's paused flag, not mixPaused, which belongs to the audio thread.
  return ChannelPlaying(channel) && channel->voice->paused;
}

}  // namespace engine
