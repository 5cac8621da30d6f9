// The virtual host: the same OpenGL windows as the SDL host (through SDL's
// offscreen driver unless SDL_VIDEODRIVER names another), but virtual time and
// scripted input, so that a run is the same to the bit every time.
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
// none).
//
// Script format (text, one event a line; '#' starts a comment; blank lines
// are fine):
//   <ms> down <key>          a key goes down (down again: an auto-repeat)
//   <ms> up <key>            a key goes up
//   <ms> press <key>         down, then up, at that time
//   <ms> move <x> <y>        the pointer moves to (x, y) in the window
//   <ms> mousedown <button>  a mouse button goes down where the pointer is
//   <ms> mouseup <button>    a mouse button goes up
//   <ms> click <button>      down, then up, at that time
//   <ms> wheel <notches>     the wheel turns (positive: away from the user)
//   <ms> close               the user asks to close the window
//   <ms> suspend             the window loses the focus to another program
//   <ms> resume              the window gets the focus back
//   <ms> restore             the window's OpenGL context comes back from a
//                            loss (as a browser's does): the program makes
//                            its textures and the drivers their objects anew
//   <ms> answer <text>       the answer to the next message box or chooser
//                            the program shows from <ms> on
//   <ms> pad <n> connect     pad n (0..3) is plugged in
//   <ms> pad <n> disconnect  ... or pulled out
//   <ms> pad <n> down <button>, up <button>, press <button>
//                            a button of pad n, as a key's
//   <ms> pad <n> axis <axis> <position>
//                            a stick or trigger of pad n moves to <position>
//                            (-1..1, a decimal; triggers 0..1)
// <ms> is the virtual clock value at which the event happens (the same scale
// as the start clock; an int, never less than the line before). <key> is a
// key code 1..255 or a key's name as KeyName gives it, in any case ("Right",
// "escape", "R", "LeftShift"; base/key_codes.h); LeftShift..RightAlt
// (160..165) arrive as the real keyboard sends them (16/17/18 with the scan
// code and extended flag that tell the side), 16/17/18 as the left ones.
// <button> is 1, 2, 3 or left, right, middle; a pad's button is its name
// (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder,
// rightshoulder, up, down, left, right, in any case) or number 0..14, an
// axis leftx, lefty, rightx, righty, lefttrigger, righttrigger or 0..5. Pad
// events need no window: they come to the program once it has opened its
// first display. The pointer starts at (0, 0);
// the program's MoveMouse moves it too (with a move message at the next
// pump, as a real window system sends one). A line that breaks these rules
// makes the whole script refused before anything runs.
//
// Sound. The output runs at kAudioRate, pulled in virtual time: whenever the
// clock moves, the frames up to the new time are pulled at once, on the main
// thread, so a sound started at clock c is heard from frame c * 48 on.
// Recorded output (RecordAudio) starts at the run's start, silent until the
// program opens its output, so that frame f of the recording is the sound
// at f / 48 virtual ms.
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

namespace engine::host {

struct VirtualEvent {
  enum class Kind {
    Down,
    Up,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    Close,
    Suspend,
    Resume,
    Restore,
    Answer,
    PadConnect,
    PadDisconnect,
    PadDown,
    PadUp,
    PadAxis,
  };
  int time = 0;  // virtual clock value
  Kind kind = Kind::Down;
  int code = 0;      // Down/Up: key code 1..255; MouseDown/Up: button 1..3; MouseWheel: notches;
                     // PadDown/PadUp: a pad's button; PadAxis: its axis
  int pad = 0;       // Pad...: the pad 0..3
  int value = 0;     // PadAxis: -32768..32767
  int x = 0, y = 0;  // MouseMove: where the pointer goes
  std::string text;  // Answer: the answer
  int line = 0;      // where it came from in the script text
};

// Events in delivery order (a press or a click is a down and an up at the
// same time).
using VirtualScript = std::vector<VirtualEvent>;

// Parses a script. Throws RuntimeError("line N: <reason>") at the first
// malformed line (N counted from 1).
VirtualScript ParseVirtualScript(const std::string& text);

// Reads and parses a script file. Throws RuntimeError("<path>: <reason>")
// when the file cannot be read, "<path>: line N: <reason>" when it is
// malformed.
VirtualScript LoadVirtualScript(const std::string& path);

// A message box, chooser or address the program asked the desktop for.
struct VirtualRequest {
  int clock = 0;       // when
  std::string kind;    // "Notify", "Confirm", "Proceed", "RequestFile", "RequestDir", "OpenURL"
  std::string text;    // the box's text, the chooser's title or the address
  std::string answer;  // "yes", "no", "cancel", "ok", a path, "" (none)
};

// The windows a virtual host opens, with their OpenGL contexts. Each
// platform gives its own (MakeVirtualWindows): SDL's offscreen driver
// (host/sdl), hidden Win32 windows (host/win32), or no windows at all in the
// web build (host/web).
class VirtualWindows {
public:
  virtual ~VirtualWindows() = default;
  virtual bool OffersGLApi(GLApi api) = 0;
  // Null with a reason in *error when the window cannot be made.
  virtual Window* Open(const WindowRequest& request, std::string* error) = 0;
  virtual void Close(Window* window) = 0;
  virtual void ClientSize(Window* window, int* width, int* height) = 0;
  virtual void MakeCurrent(Window* window) = 0;
  virtual void SetSwapInterval(int interval) = 0;
  // Returns once the frame is drawn: virtual time never waits for one.
  virtual void SwapBuffers(Window* window) = 0;
  virtual std::vector<DisplayMode> DisplayModes() = 0;
  // As Host's; by default there is no full-screen view.
  virtual bool SetFullScreenView(Window* /*window*/, bool /*on*/) { return false; }
  virtual bool FullScreenView(Window* /*window*/) { return false; }
  // The most recently opened window still open (null: none), and how many are.
  virtual Window* Newest() const = 0;
  virtual int Count() const = 0;
  // Throws away what the window system itself queued (focus, exposure, ...):
  // a virtual host's input comes from its script only.
  virtual void DropWindowSystemEvents() = 0;
};

// The platform's windows for a virtual host.
std::unique_ptr<VirtualWindows> MakeVirtualWindows();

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
