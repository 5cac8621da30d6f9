// The native Windows host: the main thread's message pump with posted calls
// delivered by a message hook, waits, the multimedia timer, the millisecond
// clock and sleep, and the glue to the windows (win32_windows.h), the
// desktop's services, the pads and the sound output.
//
// The hook is called back by the system from inside PeekMessage: what it
// runs goes through the host's CallbackGuard (callback_guard.h), as what the
// window procedure runs does, and the pump rethrows the first error once the
// system has returned.
#include "host/win32/win32_host.h"

#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "base/error.h"
#include "host/process.h"
#include "host/stop_signals.h"
#include "host/win32/callback_guard.h"
#include "host/win32/desktop_win32.h"
#include "host/win32/wave_out.h"
#include "host/win32/win32_api.h"
#include "host/win32/win32_windows.h"
#include "host/win32/xinput_pads.h"

namespace engine::host {
namespace {

// A call posted to the main thread: lParam holds a heap std::function that
// the message hook runs and frees.
constexpr UINT PostedCallMessage = 0x7001;

// The wake mask of the blocking wait: keys, mouse moves and buttons, posted
// messages, timers, paint, sent messages, hot keys.
constexpr DWORD WakeMask = 0xFF;

std::atomic<DWORD> mainThread{0};

bool PostToMainThread(std::function<void()> call) {
  auto* record = new (std::nothrow) std::function<void()>(std::move(call));
  if (!record) return false;
  if (PostThreadMessageA(mainThread.load(), PostedCallMessage, 0,
                         reinterpret_cast<LPARAM>(record))) {
    return true;
  }
  delete record;  // the queue is full or gone: the call is dropped
  return false;
}

// Wakes a blocking wait after a stop signal (called on the signal's thread).
void WakeMainThread() { PostThreadMessageA(mainThread.load(), WM_NULL, 0, 0); }

bool IsTabStopChild(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  return (style & WS_CHILD) && (style & WS_TABSTOP);
}

// Controls in a dialog get the dialog's keyboard navigation.
bool TakenByDialog(MSG& message, bool wide) {
  if (!message.hwnd || !IsTabStopChild(message.hwnd)) return false;
  HWND parent = GetParent(message.hwnd);
  while (parent && IsTabStopChild(parent)) parent = GetParent(parent);
  if (!parent) return false;
  return wide ? IsDialogMessageW(parent, &message) : IsDialogMessageA(parent, &message);
}

bool IsNtFamily() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

class Win32Host final : public Host {
public:
  Win32Host() {
    running = this;
    mainThread = GetCurrentThreadId();
    // Make the thread's message queue now, so other threads can post to it.
    MSG message;
    PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    InstallStopSignals();
    SetStopWaker(WakeMainThread);
  }

  ~Win32Host() override {
    // The display layer may be gone already (the end of the process): the
    // windows closed here report nothing.
    handler_ = nullptr;
    for (auto& timer : timers_) timeKillEvent(timer.first);
    timers_.clear();
    SetStopWaker(nullptr);
    windows_.CloseAll();
    if (hook_) UnhookWindowsHookEx(hook_);
    running = nullptr;
  }

  // --- windows -------------------------------------------------------------
  bool OffersGLApi(GLApi api) override { return windows_.OffersGLApi(api); }
  Window* OpenWindow(const WindowRequest& request, std::string* error) override {
    return windows_.Open(request, error);
  }
  void CloseWindow(Window* window) override { windows_.Close(window); }
  void ClientSize(Window* window, int* width, int* height) override {
    windows_.ClientSize(window, width, height);
  }
  void MakeCurrent(Window* window) override { windows_.MakeCurrent(window); }
  void SetSwapInterval(int interval) override { windows_.SetSwapInterval(interval); }
  void SwapBuffers(Window* window) override { windows_.SwapBuffers(window); }
  std::vector<DisplayMode> DisplayModes() override { return windows_.DisplayModes(); }
  void MoveMouse(int x, int y) override { windows_.MoveMouse(x, y); }
  bool SetFullScreenView(Window* window, bool on) override {
    return windows_.SetFullScreenView(window, on);
  }
  bool FullScreenView(Window* window) override { return windows_.FullScreenView(window); }

  // --- the desktop -----------------------------------------------------------
  void SetPointerVisible(bool visible) override { SetCursorVisibleWin32(visible); }
  int ShowRequester(const Requester& requester) override {
    return ShowRequesterWin32(NewestWindow(), requester);
  }
  std::string ChoosePath(const PathRequest& request) override {
    return ChoosePathWin32(NewestWindow(), request);
  }
  bool OpenAddress(const std::string& url) override { return OpenAddressWin32(url); }

  int OpenAudio(AudioPull pull, std::string* error) override {
    return audio_.Open(std::move(pull), error);
  }
  void CloseAudio() override { audio_.Close(); }

  // --- messages --------------------------------------------------------------
  void SetMessageHandler(MessageHandler handler) override { handler_ = std::move(handler); }

  void Pump() override {
    ThrowIfStopRequested();
    // Pads are read while one of our windows is the active one, as the
    // keyboard is.
    if (handler_ && GetActiveWindow()) {
      pads_.Poll([this](const Message& m) { handler_(m); });
    }
    // With the wide-character interface the messages are taken out wide too:
    // taken out as ANSI, a typed character outside the ANSI code page would
    // reach the window as '?'.
    MSG message;
    while (wide_ ? PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)
                 : PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      guard_.Rethrow();  // from a posted call the hook ran
      if (!TakenByDialog(message, wide_)) {
        TranslateMessage(&message);
        if (wide_)
          DispatchMessageW(&message);
        else
          DispatchMessageA(&message);
      }
      guard_.Rethrow();
      ThrowIfStopRequested();
    }
    guard_.Rethrow();  // from messages sent to a window while peeking
  }

  void WaitAndPump() override {
    ThrowIfStopRequested();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, WakeMask);
    Pump();
  }

  void PostCall(std::function<void()> call) override { PostToMainThread(std::move(call)); }

  // --- time ------------------------------------------------------------------
  int MilliClock() override { return static_cast<int>(timeGetTime()); }

  void DelayMillis(int ms) override {
    ThrowIfStopRequested();
    if (ms < 0) return;
    if (ms == 0)
      Sleep(0);  // gives up the rest of the time slice
    else
      SleepUnlessStopped(ms);
    ThrowIfStopRequested();
  }

  void RaiseTimerResolution() override { timeBeginPeriod(1); }
  void RestoreTimerResolution() override { timeEndPeriod(1); }

  int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) override {
    if (periodMs < 1) return 0;
    // Killed synchronously: once timeKillEvent returns, no callback runs.
    const UINT id = timeSetEvent(static_cast<UINT>(periodMs), 0, TimerCallback, 0,
                                 TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    if (id == 0) return 0;
    timers_[id] = std::move(tick);
    return static_cast<int>(id);
  }

  void StopPeriodicTimer(int id) override {
    auto found = timers_.find(static_cast<UINT>(id));
    if (found == timers_.end()) return;
    timeKillEvent(found->first);
    timers_.erase(found);
  }

private:
  // The host the hook and the timer's ticks reach. There is one message
  // queue per thread and one window procedure per class, so there is one
  // Windows host per process.
  static inline Win32Host* running = nullptr;

  static LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && removal == PM_REMOVE && message->hwnd == nullptr &&
        message->message == PostedCallMessage && message->lParam != 0) {
      auto* call = reinterpret_cast<std::function<void()>*>(message->lParam);
      message->lParam = 0;  // dispatching the thread message afterwards does nothing
      if (running) running->guard_.Run(*call);
      delete call;
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
  }

  static void CALLBACK TimerCallback(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    // The timer's thread only posts; the tick is counted on the main thread.
    try {
      PostToMainThread([id] {
        if (running) running->Tick(id);
      });
    } catch (...) {}
  }

  void Tick(UINT id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;  // stopped after this tick was posted
    auto tick = found->second;           // the tick may stop its own timer
    tick(static_cast<int>(id));
  }

  // The window a message box or dialog belongs to: the newest one open.
  HWND NewestWindow() const {
    const Window* window = windows_.Newest();
    return window ? window->hwnd : nullptr;
  }

  CallbackGuard guard_;             // what the hook and the window procedure met
  const bool wide_ = IsNtFamily();  // the wide-character interface
  HHOOK hook_ = nullptr;
  MessageHandler handler_;
  std::map<UINT, std::function<void(int)>> timers_;
  Win32Windows windows_{wide_, &guard_, [this](const Message& m) {
                          if (handler_) handler_(m);
                        }};
  XInputPads pads_;
  WaveOut audio_;  // opened on the program's first sound
};

}  // namespace

std::unique_ptr<Host> MakeWin32Host() { return std::make_unique<Win32Host>(); }

// The Windows build's own host.
std::unique_ptr<Host> MakeDefaultHost() { return MakeWin32Host(); }

}  // namespace engine::host
