// The platform seam: what the display layer needs from the operating system.
//
// The display layer is written against Windows' services (window with GL
// context, buffer swap, message pump and blocking wait, posted calls, a
// periodic timer, the millisecond clock and sleep); this is that service set
// in the display layer's own words. Four hosts implement it:
//   host/sdl      the real one on Linux, over SDL2 (windows under X11 or
//                 Wayland), with the POSIX process services of host/posix;
//   host/win32    the real one in the Windows build, over Win32 and WGL;
//   host/web      the real one in a web page, over Emscripten's browser APIs
//                 (the canvas's WebGL context);
//   host/virtual  a deterministic one for tests and tools: virtual clock,
//                 scripted input, the platform's OpenGL windows off the screen.
// Only host/ includes platform headers. Everything here runs on the main
// thread except PostCall, which any thread may call.
//
// Adding a host: a folder of its own with a file per concern, as the others
// have them (sdl/, win32/, web/; posix/ serves every POSIX host):
//   the host        <p>_host.cpp: the Host itself (pump and blocking wait,
//                   posted calls, clock, sleep, periodic timers on
//                   periodic_timers.h's schedule and ids) and MakeDefaultHost;
//                   sdl_host, win32_host, web_host
//   windows         the OpenGL windows and their contexts, swap, display modes,
//                   the full-screen view (gl/scaled_picture, picture_fit);
//                   sdl/gl_windows, win32/win32_windows, web/canvas_window
//   messages        the platform's input as Messages, keys as PcKeys
//                   (pc_keyboard.h: KeyMessage, one PcKeyForCode a build);
//                   sdl/key_table and x_keys, win32/win32_messages and
//                   pc_keys, web/web_keys (SDL's and the page's events are
//                   read in their hosts' pumps)
//   pads, sound     the standard pad layout (polled_pads for a host that
//                   polls), a sound output pulling an AudioPull;
//                   sdl_pads/sdl_audio, xinput_pads/wave_out, web_pads/web_audio
//   the desktop     boxes, choosers, addresses, the pointer; posix/desktop_tools,
//                   win32/desktop_win32, web/page_desktop
//   the process     process.h's and stop_signals.h's services; posix/,
//                   win32/process_win32 and stop_signals_win32, web/ likewise
//   virtual windows the virtual host's (virtual/virtual_windows.h): an adapter
//                   over the windows above that keeps them off the screen
//                   (sdl/offscreen_windows, win32/virtual_windows_win32), or
//                   the page's canvas (web/virtual_windows_web)
// host/CMakeLists.txt picks a build's folder. Keys held across a focus change
// (focus_key_filter) and the stop request are shared by every host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::host {

// An open window with its OpenGL context. Opaque to the display layer.
struct Window;

// The OpenGL a window's context speaks: a compatibility context (OpenGL 1.1
// immediate mode and all the rest), or OpenGL ES 2.0 (what WebGL 1 also is).
enum class GLApi { Compatibility, ES2 };

// What the display layer asks for. Flags are the graphics flags of the display
// (2 back buffer, 4 alpha, 8 depth, 16 stencil, 32 accumulation buffer); the
// pixel format asks for exactly those buffers and nothing more.
struct WindowRequest {
  int width = 0;
  int height = 0;
  int depth = 0;  // 0: a framed window centred on the desktop; else full screen
  int hertz = 0;  // refresh rate for full screen, 0 for any
  int flags = 0;
  GLApi api = GLApi::Compatibility;
  std::string title;
};

struct DisplayMode {
  int width = 0, height = 0, depth = 0, hertz = 0;
};

enum class MessageKind {
  KeyDown,  // key pressed; `repeat` set for auto-repeat of a held key
  KeyUp,
  SysKeyDown,  // key pressed while Alt is held (F10, Alt+key)
  SysKeyUp,
  Char,        // one UTF-16 code unit of typed text in `character`
  Close,       // the user asked to close the window (close box, Alt+F4, WM)
  Activate,    // the window gained the focus
  Deactivate,  // the window lost the focus
  MouseDown,
  MouseUp,
  MouseMove,
  MouseWheel,
  MouseLeave,       // the pointer left the window's client area
  DisplayModeLost,  // a full-screen window could not get its display mode back
  // The window's OpenGL context was lost (a browser's GPU reset) and is back,
  // empty: every object made in it is gone. Comes before any other message
  // of the pump after the return.
  GraphicsRestored,
  // Gamepads (no window: `window` is null). `pad` is the slot 0..kMaxPads-1.
  PadConnect,
  PadDisconnect,
  PadButtonDown,  // `button`: 0..kPadButtons-1 in the standard layout
  PadButtonUp,
  PadAxis,  // `button`: the axis 0..kPadAxes-1; `value`: -32768..32767
};

// Gamepads in the standard layout, as every host reports them: buttons A, B,
// X, Y, Back, Guide, Start, left stick, right stick, left shoulder, right
// shoulder, d-pad up, down, left, right (0..14); axes left x, left y, right
// x, right y (-32768..32767, down and right positive), left trigger, right
// trigger (0..32767).
constexpr int kMaxPads = 4;
constexpr int kPadButtons = 15;
constexpr int kPadAxes = 6;

// One message for one window, in the terms of the Windows messages the
// display layer was written against.
struct Message {
  MessageKind kind = MessageKind::KeyDown;
  Window* window = nullptr;
  // Key messages carry the key as a PC keyboard sends it and what the
  // program sees of it; KeyMessage (host/pc_keyboard.h) fills all five.
  int key = 0;               // virtual-key code 1..255; shift/control/alt come as 16/17/18
  int scan = 0;              // scan code (0..127) of the key, as a PC keyboard sends it
  bool extended = false;     // the key is an extended key (right control, right alt, ...)
  int code = 0;              // the key code events carry: 160..165 for either side of
                             // shift, control and alt, else the virtual key
  int modifier = 0;          // the key's own ModifierBits bit, 0 for a key that is none
  bool repeat = false;       // KeyDown/SysKeyDown: the key was already down
  int modifiers = 0;         // key messages: ModifierBits held once this key has moved
  int character = 0;         // Char: a UTF-16 code unit
  int button = 0;            // 1 left, 2 right, 3 middle; a pad's button or axis
  int x = 0, y = 0;          // pointer position in client coordinates (MouseLeave: last known)
  int wheel = 0;             // MouseWheel: signed delta, 120 per notch
  bool minimized = false;    // Activate: the window is minimised
  bool otherIsOurs = false;  // Activate/Deactivate: the window on the other
                             // side of the focus change belongs to us
  int pad = 0;               // Pad messages: the pad's slot
  int value = 0;             // PadAxis: the axis' position
};

// A message box: its buttons, the words in it, and whether it reports
// something serious (an error icon rather than an information one).
enum class RequesterKind {
  Notify,   // OK
  Confirm,  // Yes, No
  Proceed,  // Yes, No, Cancel
};
struct Requester {
  RequesterKind kind = RequesterKind::Notify;
  std::string title;  // the window's title bar
  std::string text;   // UTF-8
  bool serious = false;
};
// The answers a message box gives.
enum RequesterAnswer { AnswerCancel = -1, AnswerNo = 0, AnswerYes = 1 };

// A file or folder chooser.
struct PathRequest {
  bool folder = false;  // choose a folder, not a file
  bool save = false;    // a file to write: the name may be new
  std::string title;
  // Files: "" for all, else groups "Name:ext,ext;Name:ext" ("Pictures:png,jpg;Text:txt").
  std::string filter;
  std::string initialPath;  // where the chooser starts ("" for where the desktop likes)
};

// Sound output: 16-bit stereo frames (left, right), asked for at this rate.
inline constexpr int kAudioRate = 48000;
// Fills `frames` frames of sound. Called on the host's audio thread (or, on a
// host that pulls sound in virtual time, on the main thread); it must neither
// wait nor take long.
using AudioPull = std::function<void(int16_t* stereo, int frames)>;

// Receives every message the pump takes out of the queue, on the main thread.
using MessageHandler = std::function<void(const Message&)>;

// The modifier keys a key message carries: either side of shift, control,
// alt, or a system (Windows) key.
enum ModifierBits { ModShift = 1, ModControl = 2, ModAlt = 4, ModSystem = 8 };

class Host {
public:
  virtual ~Host() = default;

  // --- windows and OpenGL ------------------------------------------------
  // Whether OpenWindow can give contexts of this kind here. Answered without
  // opening a window; when the host cannot tell yet (no display to ask), it
  // answers true and OpenWindow reports what is wrong.
  virtual bool OffersGLApi(GLApi api) = 0;
  // Opens a window (or a full screen) with an OpenGL context of the kind
  // asked for and shows it. Returns null and fills *error when it cannot. Throws
  // RuntimeError("GLGraphicsDriver failed to set display mode") when a full
  // screen's display mode cannot be set.
  virtual Window* OpenWindow(const WindowRequest& request, std::string* error) = 0;
  virtual void CloseWindow(Window* window) = 0;  // also restores a changed display mode
  virtual void ClientSize(Window* window, int* width, int* height) = 0;
  // Makes the window's context current on this thread; null: none.
  virtual void MakeCurrent(Window* window) = 0;
  // Sets the swap interval of the current context; ignored where unsupported.
  virtual void SetSwapInterval(int interval) = 0;
  virtual void SwapBuffers(Window* window) = 0;
  virtual std::vector<DisplayMode> DisplayModes() = 0;
  // Moves the pointer to a point in the client area of the focused window.
  virtual void MoveMouse(int x, int y) = 0;
  // The full-screen view of a framed window: its picture, drawn and read at
  // the client size as ever, shown scaled to fill the desktop with its aspect
  // kept (FitPicture, black bars), or shown in the window again. It takes
  // effect after the window's next swap, so that no frame is shown half
  // drawn; pointer positions stay in the picture's coordinates. False where
  // the host has no such view, and for a window opened full screen.
  virtual bool SetFullScreenView(Window* /*window*/, bool /*on*/) { return false; }
  // Whether the view is asked for (shown, or to be shown from the next swap).
  virtual bool FullScreenView(Window* /*window*/) { return false; }

  // --- messages ----------------------------------------------------------
  // Sets the handler that the pump hands window messages to.
  virtual void SetMessageHandler(MessageHandler handler) = 0;
  // Takes every pending message out of the queue without blocking: window
  // messages go to the handler, posted calls run, in arrival order.
  virtual void Pump() = 0;
  // Blocks until at least one message or posted call arrives, then pumps.
  // After SIGINT or SIGTERM both throw ProgramEnd{128 + signal}, so that the
  // program ends promptly with its exit handlers run.
  virtual void WaitAndPump() = 0;
  // Asks for `call` to run on the main thread during a later pump. Any thread.
  virtual void PostCall(std::function<void()> call) = 0;

  // --- time --------------------------------------------------------------
  // Milliseconds since the system started (wraps as int32).
  virtual int MilliClock() = 0;
  virtual void DelayMillis(int ms) = 0;
  // Raises the resolution of timers and sleeps to 1 ms / restores it.
  virtual void RaiseTimerResolution() = 0;
  virtual void RestoreTimerResolution() = 0;
  // Starts a periodic timer that posts `tick(id)` to the main thread once per
  // period; the timer's own thread does nothing else. Returns its id, 0 on
  // failure.
  virtual int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) = 0;
  virtual void StopPeriodicTimer(int id) = 0;

  // --- the desktop ---------------------------------------------------------
  // Each has a default for a host without a desktop: the pointer stays, a
  // requester is closed unanswered, no chooser opens and no address opens.
  //
  // Shows or hides the pointer while it is over the program's windows.
  virtual void SetPointerVisible(bool /*visible*/) {}
  // Shows a modal message box over the newest window and returns the button
  // chosen; closed without a choice it gives OK for Notify, No for Confirm
  // and Cancel for Proceed, as DefaultAnswer says.
  virtual int ShowRequester(const Requester& requester) { return DefaultAnswer(requester.kind); }
  // The path the user chose (forward slashes), "" when cancelled or when the
  // desktop offers no chooser.
  virtual std::string ChoosePath(const PathRequest& /*request*/) { return ""; }
  // Opens an address (a web page, mailto:, a file) with the desktop's handler,
  // without waiting for it; false when there is none or it could not start.
  virtual bool OpenAddress(const std::string& /*url*/) { return false; }

  // --- sound --------------------------------------------------------------
  // Opens the sound output and starts pulling from `pull`; returns the rate
  // it runs at (kAudioRate unless the device wants another), or 0 with a
  // reason in *error when there is no output: no device, no sound server.
  // The default is a host without sound.
  virtual int OpenAudio(AudioPull /*pull*/, std::string* error) {
    if (error) *error = "this host has no sound output";
    return 0;
  }
  // Stops pulling (no pull runs once it returns) and closes the output.
  virtual void CloseAudio() {}

  static int DefaultAnswer(RequesterKind kind) {
    switch (kind) {
      case RequesterKind::Notify: return AnswerYes;
      case RequesterKind::Confirm: return AnswerNo;
      case RequesterKind::Proceed: return AnswerCancel;
    }
    return AnswerCancel;
  }
};

// The host in use. The build's own host (the SDL, Win32 or web host; see
// MakeDefaultHost) is made on first use unless another was installed before.
Host& TheHost();
// Installs a host (tests and tools install the virtual host before start-up).
void InstallHost(std::unique_ptr<Host> host);
// True when a host was made or installed.
bool HostInstalled();

}  // namespace engine::host
