#include "host/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace engine::host {
namespace {

// What one pull brings: a power of two, as a ScriptProcessorNode wants, about
// 21 ms at 48 kHz, which the page's thread refills between frames without a
// gap. The worklet keeps two of them queued.
constexpr int kBufferFrames = 1024;

struct Pulled {
  AudioPull pull;
  std::vector<int16_t> buffer;
};
Pulled& ThePulled() {
  static Pulled pulled;
  return pulled;
}

// The output where the browser has an AudioWorklet: a processor on the audio
// thread plays the chunks the page's thread mixes, and asks for the next one
// (a message with its number of frames) while fewer than `queue` frames are
// queued or on their way. No memory is shared: a page needs no cross-origin
// isolation for it. Silence when a chunk comes late.
// clang-format off
EM_JS(void, DefineWorkletProcessor, (), {
  Module.climberWorkletSource = [
    "class ClimberOutput extends AudioWorkletProcessor {",
    "  constructor(options) {",
    "    super();",
    "    this.frames = options.processorOptions.frames;",
    "    this.queue = options.processorOptions.queue;",
    "    this.chunks = []; this.at = 0; this.queued = 0; this.asked = 0;",
    "    this.port.onmessage = (event) => {",
    "      const frames = event.data.length / 2;",
    "      this.chunks.push(event.data); this.queued += frames; this.asked -= frames;",
    "    };",
    "    this.ask();",
    "  }",
    "  ask() {",
    "    while (this.queued + this.asked < this.queue) {",
    "      this.asked += this.frames; this.port.postMessage(this.frames);",
    "    }",
    "  }",
    "  process(inputs, outputs) {",
    "    const left = outputs[0][0], right = outputs[0][1];",
    "    let i = 0;",
    "    while (i < left.length && this.chunks.length) {",
    "      const chunk = this.chunks[0];",
    "      for (; i < left.length && this.at < chunk.length; i++, this.at += 2) {",
    "        left[i] = chunk[this.at]; right[i] = chunk[this.at + 1];",
    "      }",
    "      if (this.at >= chunk.length) { this.chunks.shift(); this.at = 0; }",
    "    }",
    "    this.queued -= i;",
    "    this.ask();",
    "    return true;",
    "  }",
    "}",
    "registerProcessor('climber-output', ClimberOutput);"
  ].join("\n");
});

EM_JS(int, StartWebAudio, (int rate, int frames), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var context;
  try {
    context = new Context({ sampleRate: rate });
  } catch (e) {
    try { context = new Context(); } catch (e2) { return 0; }
  }
  var audio = { context: context, node: null, kind: 'starting' };
  Module.climberAudio = audio;
  var pull = function(count) { return _ClimberPullWebAudio(count) >> 1; };
  // Where there is no AudioWorklet (or it fails): a ScriptProcessorNode,
  // whose callback runs on the page's thread.
  var startScriptProcessor = function() {
    if (Module.climberAudio !== audio) return;
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(event) {
      var out = event.outputBuffer;
      var left = out.getChannelData(0), right = out.getChannelData(1);
      var at = pull(out.length);
      for (var i = 0; i < out.length; i++) {
        left[i] = HEAP16[at + 2 * i] / 32768;
        right[i] = HEAP16[at + 2 * i + 1] / 32768;
      }
    };
    node.connect(context.destination);
    audio.node = node;
    audio.kind = 'ScriptProcessorNode';
  };
  var startWorklet = function() {
    var url = URL.createObjectURL(new Blob([Module.climberWorkletSource],
                                           { type: 'application/javascript' }));
    context.audioWorklet.addModule(url).then(function() {
      URL.revokeObjectURL(url);
      if (Module.climberAudio !== audio) return;
      var node = new AudioWorkletNode(context, 'climber-output', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: { frames: frames, queue: 2 * frames } });
      node.port.onmessage = function(event) {
        var count = event.data;
        var at = pull(count);
        var chunk = new Float32Array(2 * count);
        for (var i = 0; i < 2 * count; i++) chunk[i] = HEAP16[at + i] / 32768;
        node.port.postMessage(chunk, [chunk.buffer]);
      };
      node.connect(context.destination);
      audio.node = node;
      audio.kind = 'AudioWorklet';
    }, function() {
      URL.revokeObjectURL(url);
      startScriptProcessor();
    });
  };
  if (context.audioWorklet && typeof AudioWorkletNode === 'function') {
    startWorklet();
  } else {
    startScriptProcessor();
  }
  audio.resume = function() { if (context.state === 'suspended') context.resume(); };
  audio.starters = ['keydown', 'mousedown', 'pointerdown', 'touchstart'];
  audio.starters.forEach(function(type) { window.addEventListener(type, audio.resume, true); });
  audio.resume();
  return context.sampleRate;
});

EM_JS(void, StopWebAudio, (), {
  var audio = Module.climberAudio;
  if (!audio) return;
  Module.climberAudio = null;
  audio.starters.forEach(function(type) { window.removeEventListener(type, audio.resume, true); });
  if (audio.node) {
    if (audio.node.port) audio.node.port.onmessage = null;
    else audio.node.onaudioprocess = null;
    audio.node.disconnect();
  }
  audio.context.close();
});
// clang-format on

}  // namespace

// The output's pull: the mixer's next frames, left and right, in the buffer
// whose address it returns. (Outside any namespace: the page calls it by
// this name.)
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* ClimberPullWebAudio(int frames) {
  Pulled& p = ThePulled();
  p.buffer.assign(static_cast<size_t>(2 * frames), 0);
  if (p.pull) p.pull(p.buffer.data(), frames);
  return p.buffer.data();
}

int WebAudio::Open(AudioPull pull, std::string* error) {
  Close();
  ThePulled().pull = std::move(pull);
  DefineWorkletProcessor();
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
