// The SDL host's sound output: SDL's audio device (PipeWire, PulseAudio or
// ALSA, whichever SDL finds), 16-bit stereo, pulled on SDL's audio thread.
#pragma once

#include <string>

#include "host/host.h"

namespace engine::host {

class SdlAudio {
public:
  ~SdlAudio() { Close(); }
  // The device's rate, or 0 with SDL's reason when there is no device.
  int Open(AudioPull pull, std::string* error);
  void Close();

private:
  static void Fill(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;
  AudioPull pull_;
};

}  // namespace engine::host
