#include "host/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace engine::host {
namespace {

// A power of two, as the node wants: about 21 ms at 48 kHz, which the page's
// thread refills between frames without a gap.
constexpr int kBufferFrames = 1024;

struct Pulled {
  AudioPull pull;
  std::vector<int16_t> buffer;
};
Pulled& ThePulled() {
  static Pulled pulled;
  return pulled;
}

// clang-format off
EM_JS(int, StartWebAudio, (int rate, int frames), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var context;
  try {
    context = new Context({ sampleRate: rate });
  } catch (e) {
    try { context = new Context(); } catch (e2) { return 0; }
  }
  var node = context.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = function(event) {
    var out = event.outputBuffer;
    var left = out.getChannelData(0), right = out.getChannelData(1);
    var at = _ClimberPullWebAudio(out.length) >> 1;
    for (var i = 0; i < out.length; i++) {
      left[i] = HEAP16[at + 2 * i] / 32768;
      right[i] = HEAP16[at + 2 * i + 1] / 32768;
    }
  };
  node.connect(context.destination);
  var resume = function() { if (context.state === 'suspended') context.resume(); };
  var starters = ['keydown', 'mousedown', 'pointerdown', 'touchstart'];
  starters.forEach(function(type) { window.addEventListener(type, resume, true); });
  Module.climberAudio = { context: context, node: node, resume: resume, starters: starters };
  resume();
  return context.sampleRate;
});

EM_JS(void, StopWebAudio, (), {
  var audio = Module.climberAudio;
  if (!audio) return;
  audio.starters.forEach(function(type) { window.removeEventListener(type, audio.resume, true); });
  audio.node.onaudioprocess = null;
  audio.node.disconnect();
  audio.context.close();
  Module.climberAudio = null;
});
// clang-format on

}  // namespace

// The node's callback: the mixer's next frames, left and right, in the
// buffer whose address it returns. (Outside any namespace: the page calls it
// by this name.)
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* ClimberPullWebAudio(int frames) {
  Pulled& p = ThePulled();
  p.buffer.assign(static_cast<size_t>(2 * frames), 0);
  if (p.pull) p.pull(p.buffer.data(), frames);
  return p.buffer.data();
}

int WebAudio::Open(AudioPull pull, std::string* error) {
  Close();
  ThePulled().pull = std::move(pull);
  const int rate = StartWebAudio(kAudioRate, kBufferFrames);
  if (rate <= 0) {
    ThePulled().pull = nullptr;
    if (error) *error = "no sound: this browser has no Web Audio";
  }
  return rate;
}

void WebAudio::Close() {
  StopWebAudio();
  ThePulled().pull = nullptr;  // no pull comes after this: the page has one thread
}

}  // namespace engine::host
