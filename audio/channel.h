// Channels: a sound playing, and what the program does with it while it
// plays. Every operation is harmless on a channel that has ended (played to
// its end, stopped, or never heard because there is no sound output) and on
// a null channel.
#pragma once

#include <memory>

#include "audio/sound.h"
#include "base/object.h"

namespace engine {

namespace audio {
class Mixer;
class Voice;
}  // namespace audio

class TChannel : public TObject {
public:
  std::shared_ptr<audio::Voice> voice;  // null: ended before it began
  std::weak_ptr<audio::Mixer> mixer;
  float volume = 1, pan = 0, rate = 1;
};
using ChannelRef = std::shared_ptr<TChannel>;

// Plays a sound from its start on a new channel, at full volume, centred, at
// its own rate; a looping sound (SoundFlagLoop) plays until stopped. Null for
// a null sound; without a sound output, a channel that has already ended.
ChannelRef PlaySound(const SoundRef& sound);
// The same, paused: it starts at ResumeChannel, so that its volume, pan and
// rate can be set before anything is heard.
ChannelRef CueSound(const SoundRef& sound);

void StopChannel(const ChannelRef& channel);
void PauseChannel(const ChannelRef& channel);
void ResumeChannel(const ChannelRef& channel);
// 0 (silent) to 1 (as recorded).
void SetChannelVolume(const ChannelRef& channel, float volume);
// -1 (left only) to 1 (right only); 0 centred.
void SetChannelPan(const ChannelRef& channel, float pan);
// Speed (and pitch) as a factor of the sound's own: 2 plays an octave up in
// half the time; 0.01 to 100.
void SetChannelRate(const ChannelRef& channel, float rate);
// True until the channel's sound has played to its end or been stopped,
// paused or not.
bool ChannelPlaying(const ChannelRef& channel);
bool ChannelPaused(const ChannelRef& channel);

}  // namespace engine
