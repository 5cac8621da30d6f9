#include "host/win32/wave_out.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "host/win32/win32_api.h"

namespace engine::host {

// Three buffers of 512 frames (about 11 ms each) in turn: one playing, one
// queued behind it, one being filled.
constexpr int kBuffers = 3;
constexpr int kBufferFrames = 512;

struct WaveOut::Device {
  HWAVEOUT wave = nullptr;
  HANDLE done = nullptr;  // signalled by the device whenever it gives a buffer back
  AudioPull pull;
  std::array<WAVEHDR, kBuffers> headers{};
  std::array<std::vector<int16_t>, kBuffers> samples;
  std::atomic<bool> stopping{false};
  std::thread feeder;

  // Fills every buffer the device has given back and hands it over again,
  // until told to stop. waveOut's own callback may not call waveOut, hence a
  // thread that waits on the device's event.
  void Feed() {
    while (!stopping) {
      WaitForSingleObject(done, 100);
      for (WAVEHDR& header : headers) {
        if (stopping) break;
        if (!(header.dwFlags & WHDR_DONE)) continue;
        pull(reinterpret_cast<int16_t*>(header.lpData), kBufferFrames);
        header.dwFlags &= ~WHDR_DONE;
        waveOutWrite(wave, &header, sizeof header);
      }
    }
  }
};

namespace {

std::string WaveError(MMRESULT result) {
  wchar_t text[MAXERRORLENGTH] = {};
  std::string reason = "no sound: waveOut error " + std::to_string(result);
  if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) == MMSYSERR_NOERROR && text[0]) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    reason = "no sound: " + utf8;
  }
  return reason;
}

}  // namespace

WaveOut::WaveOut() = default;
WaveOut::~WaveOut() { Close(); }

int WaveOut::Open(AudioPull pull, std::string* error) {
  Close();
  auto device = std::make_unique<Device>();
  device->pull = std::move(pull);
  device->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = kAudioRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = kAudioRate * 4;
  const MMRESULT opened = waveOutOpen(&device->wave, WAVE_MAPPER, &format,
                                      reinterpret_cast<DWORD_PTR>(device->done), 0, CALLBACK_EVENT);
  if (opened != MMSYSERR_NOERROR) {
    if (error) *error = WaveError(opened);
    CloseHandle(device->done);
    return 0;
  }
  // Every buffer starts out as given back: the feeder fills them all first.
  for (int i = 0; i < kBuffers; ++i) {
    device->samples[size_t(i)].assign(2 * kBufferFrames, 0);
    WAVEHDR& header = device->headers[size_t(i)];
    header.lpData = reinterpret_cast<LPSTR>(device->samples[size_t(i)].data());
    header.dwBufferLength = DWORD(4 * kBufferFrames);
    waveOutPrepareHeader(device->wave, &header, sizeof header);
    header.dwFlags |= WHDR_DONE;
  }
  Device* feeding = device.get();
  device->feeder = std::thread([feeding] { feeding->Feed(); });
  SetEvent(device->done);
  device_ = std::move(device);
  return kAudioRate;
}

void WaveOut::Close() {
  if (!device_) return;
  device_->stopping = true;
  SetEvent(device_->done);
  device_->feeder.join();  // no pull runs after this
  waveOutReset(device_->wave);
  for (WAVEHDR& header : device_->headers)
    waveOutUnprepareHeader(device_->wave, &header, sizeof header);
  waveOutClose(device_->wave);
  CloseHandle(device_->done);
  device_.reset();
}

}  // namespace engine::host
