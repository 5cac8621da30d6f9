// sound: a blip from a WAV file and a hum from an Ogg Vorbis file that loops,
// both read from data/ beside the program. Space plays the blip (each press
// on a channel of its own, so blips overlap); H starts the hum and stops it;
// Left and Right pan it, Up and Down change its volume; Escape ends. Without
// a sound output (no device, no sound server) it runs on silently and says
// why.
#include "sound.h"

#include <algorithm>
#include <climber/engine.h>
#include <cstdio>
#include <string>

void SoundMain() {
  if (!engine::OpenGraphics(640, 480, 0, 60, 0)) {
    throw engine::RuntimeError("sound: no window: " + engine::LastGraphicsError());
  }
  const engine::SoundRef blip = engine::LoadSound("data/blip.wav", 0);
  const engine::SoundRef hum = engine::LoadSound("data/hum.ogg", engine::SoundFlagLoop);
  if (!blip || !hum) throw engine::RuntimeError("sound: " + engine::LastIOError());

  engine::ChannelRef humming;
  float pan = 0, volume = 1;
  while (engine::KeyHitCount(engine::KeyEscape) == 0 && engine::AppTerminateRequested() == 0) {
    for (int n = engine::KeyHitCount(engine::KeySpace); n > 0; --n) engine::PlaySound(blip);
    if (engine::KeyHitCount(engine::KeyH) % 2 == 1) {
      if (engine::ChannelPlaying(humming)) {
        engine::StopChannel(humming);
      } else {
        // Cued, so that it starts with the pan and volume already set.
        humming = engine::CueSound(hum);
        engine::SetChannelPan(humming, pan);
        engine::SetChannelVolume(humming, volume);
        engine::ResumeChannel(humming);
      }
    }
    const float panned =
        std::clamp(pan + 0.25f * static_cast<float>(engine::KeyHitCount(engine::KeyRight) -
                                                    engine::KeyHitCount(engine::KeyLeft)),
                   -1.0f, 1.0f);
    const float loudness =
        std::clamp(volume + 0.25f * static_cast<float>(engine::KeyHitCount(engine::KeyUp) -
                                                       engine::KeyHitCount(engine::KeyDown)),
                   0.0f, 1.0f);
    if (panned != pan) engine::SetChannelPan(humming, pan = panned);
    if (loudness != volume) engine::SetChannelVolume(humming, volume = loudness);

    engine::Cls();
    engine::SetColor(255, 255, 255);
    engine::DrawText("Space: blip   H: hum on/off   Left/Right: pan   Up/Down: volume", 20, 20);
    engine::DrawText("Escape: end", 20, 40);
    char line[96];
    std::snprintf(line, sizeof line, "hum %s, pan %+.2f, volume %.2f",
                  engine::ChannelPlaying(humming) ? "on" : "off", pan, volume);
    engine::DrawText(line, 20, 80);
    if (!engine::SoundAvailable()) {
      engine::SetColor(255, 128, 64);
      engine::DrawText("No sound: " + engine::SoundUnavailableReason(), 20, 120);
    }
    // The pan and volume as a bar: where the hum sits, how loud.
    engine::SetColor(64, 160, 255);
    engine::DrawRect(320.0f + 200.0f * pan - 8.0f, 300.0f - 100.0f * volume, 16.0f,
                     100.0f * volume + 8.0f);
    engine::FlipGraphics(-1);
  }
}
