// The Windows host's sound output: waveOut (the multimedia system's wave
// device, which every Windows and Wine has), 16-bit stereo at 48 kHz, fed by
// a thread of its own that refills each buffer the device gives back.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace engine::host {

class WaveOut {
public:
  WaveOut();
  ~WaveOut();
  // The rate, or 0 with the device's reason when there is none.
  int Open(AudioPull pull, std::string* error);
  void Close();

private:
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace engine::host
