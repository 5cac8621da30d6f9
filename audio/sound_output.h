// The program's sound output: one mixer feeding the host's audio output,
// opened on first use (the first sound played or cued, or the first
// question about it) and closed at the program's end. Without an output (no
// sound device, no sound server, a machine reached over ssh) the program
// runs on silently: every channel it plays has ended at once.
#pragma once

#include <memory>
#include <string>

namespace engine {

namespace audio {
class Mixer;
}

// Whether sounds are heard. Opens the output if it was not tried yet; a
// failed output is not tried again.
bool SoundAvailable();
// Why there is no output ("" while there is one, or before it was tried).
std::string SoundUnavailableReason();
// The volume of everything played, 0..1 (1 at the start).
void SetMasterVolume(float volume);
float MasterVolume();

// The mixer of the open output; null when there is none.
std::shared_ptr<audio::Mixer> SoundMixer();
// Stops the output (the channels still held end) and lets it be tried again.
void CloseSoundOutput();

}  // namespace engine
