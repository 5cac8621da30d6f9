#include "audio/sound_output.h"

#include <algorithm>
#include <cmath>

#include "audio/mixer.h"
#include "base/exit_handlers.h"
#include "host/host.h"

namespace engine {
namespace {

struct Output {
  bool tried = false;
  std::shared_ptr<audio::Mixer> mixer;
  std::string reason;
  float master = 1;
};

Output& TheOutput() {
  static Output output;
  return output;
}

void Open() {
  Output& out = TheOutput();
  if (out.tried) return;
  out.tried = true;
  // The mixer exists before the output starts pulling; the output's rate,
  // known once it is open, matters only to voices, and none is started yet.
  auto mixer = std::make_shared<audio::Mixer>(host::kAudioRate);
  audio::Mixer* pulled = mixer.get();
  std::string error;
  const int rate = host::TheHost().OpenAudio(
      [pulled](int16_t* stereo, int frames) { pulled->Mix(stereo, frames); }, &error);
  if (rate <= 0) {
    out.reason = error.empty() ? "no sound output" : error;
    return;
  }
  mixer->SetOutputRate(rate);
  out.mixer = std::move(mixer);
  out.mixer->SetMasterVolume(out.master);
  // Before the host goes: exit handlers run newest first. (Closing twice is
  // harmless, should the output be opened again.)
  AddExitHandler([] { CloseSoundOutput(); });
}

}  // namespace

bool SoundAvailable() {
  Open();
  return TheOutput().mixer != nullptr;
}

std::string SoundUnavailableReason() { return TheOutput().reason; }

void SetMasterVolume(float volume) {
  Output& out = TheOutput();
  out.master = std::isnan(volume) ? 0 : std::clamp(volume, 0.0f, 1.0f);
  Open();
  if (out.mixer) out.mixer->SetMasterVolume(out.master);
}

float MasterVolume() { return TheOutput().master; }

std::shared_ptr<audio::Mixer> SoundMixer() {
  Open();
  return TheOutput().mixer;
}

void CloseSoundOutput() {
  Output& out = TheOutput();
  if (out.mixer) host::TheHost().CloseAudio();  // no pull runs after this
  out.mixer.reset();
  out.tried = false;
  out.reason.clear();
}

}  // namespace engine
