// The virtual host: the platform's OpenGL windows (virtual_windows.h), but
// virtual time and scripted input (virtual_script.h), so that a run is the
// same to the bit every time.
//
// Time. The virtual clock starts at the given value and moves only when the
// program waits: DelayMillis(ms) adds ms (ms < 0: nothing); WaitAndPump pumps
// at once when something is already due, otherwise it moves the clock to the
// next due item (a timer tick or a scripted event) and pumps. When nothing at
// all is pending (no posted call, no running timer, no scripted event left),
// WaitAndPump ends the run: it throws ProgramEnd{0}, which the program's top
// treats like EndProgram. Opening windows and drawing cost no virtual time,
// and the real clock is never consulted.
//
// Timers. A periodic timer started at clock c with period p ticks at c + p*k
// (k = 1, 2, ...). A pump delivers every tick that is due, late ones included.
//
// Input. Scripted events are delivered by the first pump whose clock has
// reached their time, in script order; at equal times events come before
// ticks, and ticks before calls posted at that time. Posted calls run at the
// next pump, in the order they were posted. Every scripted event goes to the
// most recently opened window that is still open (dropped when there is
// none). Pad events need no window: they come to the program once it has
// opened its first display. The pointer starts at (0, 0); the program's
// MoveMouse moves it too (with a move message at the next pump, as a real
// window system sends one).
//
// Sound. The output runs at kAudioRate, pulled in virtual time: whenever the
// clock moves, the frames up to the new time are pulled at once, on the main
// thread, so a sound started c ms after the start clock is heard from
// frame c * 48 on. Recorded output (RecordAudio) starts at the run's start,
// silent until the program opens its output, so that frame f of the
// recording is the sound f / 48 ms after the start clock.
//
// The desktop. Message boxes and choosers answer at once from the script's
// answer lines, in order: a box or chooser takes the first answer not yet
// taken if its time has come, and is otherwise closed unanswered (OK, No,
// Cancel or ""). Confirm takes "yes" or "no", Proceed "yes", "no" or
// "cancel", a chooser a path (the rest of the line); Notify takes none. An
// answer that does not fit its box is an error (RuntimeError). Answers are no
// events: they neither keep a run going nor count as delivered. Every box,
// chooser and opened address is kept in Requests(); the pointer's visibility
// in PointerVisible().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/virtual/virtual_script.h"
#include "host/virtual/virtual_windows.h"

namespace engine::host {

// A message box, chooser or address the program asked the desktop for.
struct VirtualRequest {
  int clock = 0;       // when
  std::string kind;    // "Notify", "Confirm", "Proceed", "RequestFile", "RequestDir", "OpenURL"
  std::string text;    // the box's text, the chooser's title or the address
  std::string answer;  // "yes", "no", "cancel", "ok", a path, "" (none)
};

class VirtualHost final : public Host {
public:
  VirtualHost(int startClock, VirtualScript script,
              std::unique_ptr<VirtualWindows> windows = MakeVirtualWindows());
  ~VirtualHost() override;

  bool OffersGLApi(GLApi api) override;
  Window* OpenWindow(const WindowRequest& request, std::string* error) override;
  void CloseWindow(Window* window) override;
  void ClientSize(Window* window, int* width, int* height) override;
  void MakeCurrent(Window* window) override;
  void SetSwapInterval(int interval) override;
  void SwapBuffers(Window* window) override;
  std::vector<DisplayMode> DisplayModes() override;
  void MoveMouse(int x, int y) override;
  bool SetFullScreenView(Window* window, bool on) override;
  bool FullScreenView(Window* window) override;

  void SetMessageHandler(MessageHandler handler) override;
  void Pump() override;
  void WaitAndPump() override;  // throws ProgramEnd{0} when nothing is pending
  void PostCall(std::function<void()> call) override;

  int MilliClock() override;
  void DelayMillis(int ms) override;
  void RaiseTimerResolution() override {}
  void RestoreTimerResolution() override {}
  int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) override;
  void StopPeriodicTimer(int id) override;

  void SetPointerVisible(bool visible) override;
  int ShowRequester(const Requester& requester) override;
  std::string ChoosePath(const PathRequest& request) override;
  bool OpenAddress(const std::string& url) override;

  int OpenAudio(AudioPull pull, std::string* error) override;
  void CloseAudio() override;

  // --- for tests and tools ---
  // Plays a machine without contexts of this kind: OffersGLApi answers false
  // and OpenWindow refuses them.
  void RefuseGLApi(GLApi api);
  // Plays a machine without sound: OpenAudio gives 0.
  void RefuseAudio();
  // Keeps every frame of sound from the start (left, right, ...).
  void RecordAudio(bool on);
  const std::vector<std::int16_t>& RecordedAudio() const;
  bool AudioOpen() const;
  int Clock() const;                    // the virtual clock (= MilliClock())
  std::int64_t Elapsed() const;         // virtual ms since the start (never wraps)
  int EventsDelivered() const;          // scripted events handed out so far
  int EventsLeft() const;               // scripted events still to come
  std::int64_t TicksDelivered() const;  // timer ticks handed out so far
  std::int64_t Waits() const;           // WaitAndPump calls so far
  int WindowsOpen() const;
  bool PointerVisible() const;
  const std::vector<VirtualRequest>& Requests() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

std::unique_ptr<VirtualHost> MakeVirtualHost(int startClock, VirtualScript script);

}  // namespace engine::host
