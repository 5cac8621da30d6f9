#include "host/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

namespace engine::host {
namespace {

// Half a frame at 60 Hz a buffer: short enough that a sound starts within a
// frame or two of the call that played it, long enough that a busy machine
// does not starve the device.
constexpr int kBufferFrames = 512;

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card, ALSA's library writes eight lines of
// errors to standard error when SDL tries it, although SDL's reason
// (SoundUnavailableReason) says it all: ALSA is given a handler that keeps
// quiet. The library stays loaded so that SDL's use of it finds the handler.
void QuietAlsa() {
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(IgnoreAlsaMessage);
}

}  // namespace

int SdlAudio::Open(AudioPull pull, std::string* error) {
  Close();
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no sound: ") + SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = Fill;
  want.userdata = this;
  SDL_AudioSpec got{};
  pull_ = std::move(pull);
  // SDL converts any format or channel count the device wants; only the rate
  // is left to the mixer, which resamples every sound anyway.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    if (error) *error = std::string("no sound: ") + SDL_GetError();
    pull_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device_, 0);
  return got.freq;
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  device_ = 0;
  pull_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Fill(void* self, unsigned char* stream, int bytes) {
  auto& audio = *static_cast<SdlAudio*>(self);
  audio.pull_(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace engine::host
