// The web host's sound output: Web Audio. An AudioContext (asked for 48 kHz;
// the browser may give another rate) whose AudioWorklet asks the page's
// thread for the mixer's next frames between the game's frames, and plays
// them on the audio thread; where a browser has no AudioWorklet, a
// ScriptProcessorNode pulls the mixer on the page's thread. Browsers let a
// page make sound only once the visitor has done something in it: the
// context starts with the first key press, click or touch.
#pragma once

#include <string>

#include "host/host.h"

namespace engine::host {

class WebAudio {
public:
  ~WebAudio() { Close(); }
  // The context's rate, or 0 with a reason when the browser has no Web Audio.
  int Open(AudioPull pull, std::string* error);
  void Close();
};

}  // namespace engine::host
