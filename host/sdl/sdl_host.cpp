// The SDL host: message pump, waits, posted calls, periodic timers, clock.
#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/error.h"
#include "base/unicode.h"
#include "host/focus_key_filter.h"
#include "host/periodic_timers.h"
#include "host/posix/desktop_tools.h"
#include "host/process.h"
#include "host/sdl/gl_windows.h"
#include "host/sdl/key_table.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_pads.h"
#include "host/sdl/x_keys.h"
#include "host/stop_signals.h"

namespace engine::host {
namespace {

// Our own SDL event types: a posted call (data1 owns a std::function), a
// timer tick (code = timer id) and a bare wake-up after a stop signal.
struct EventTypes {
  Uint32 call = 0, tick = 0, wake = 0;
};

const EventTypes& Types() {
  static const EventTypes types = [] {
    EventTypes t;
    const Uint32 first = SDL_RegisterEvents(3);
    t.call = first;
    t.tick = first + 1;
    t.wake = first + 2;
    return t;
  }();
  return types;
}

// Runs on the stop-signal watcher thread.
void WakeWaiter() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event event{};
  event.type = Types().wake;
  SDL_PushEvent(&event);
}

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// What SDL's timer thread knows of one periodic timer. Only that thread
// touches the schedule once the timer runs.
struct ThreadTimer {
  int id = 0;
  PeriodicSchedule schedule;  // in nanoseconds of the monotonic clock
};

// Runs on SDL's timer thread: it only queues the tick, which the main thread
// hands to the timer's owner when it pumps. Nothing here can throw.
//
// The returned interval aims at the schedule's next tick, so the timer keeps
// its rate instead of drifting by the thread's wake-up delay every period.
Uint32 OnTimer(Uint32 /*interval*/, void* param) {
  auto* timer = static_cast<ThreadTimer*>(param);
  SDL_Event event{};
  event.type = Types().tick;
  event.user.code = timer->id;
  SDL_PushEvent(&event);
  timer->schedule.Take();
  const std::int64_t wait = (timer->schedule.NextDue() - MonotonicNanos() + 500000) / 1000000;
  return Uint32(std::max<std::int64_t>(wait, 1));  // late: the next tick follows at once
}

class SdlHost final : public Host {
public:
  SdlHost()
      : windows_(nullptr), focusKeys_([this](const PcKey& key) { return KeyStillSent(key); }) {
    KeepDBusAway();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      throw RuntimeError(std::string("SDL could not start: ") + SDL_GetError());
    }
    Types();
    InstallStopSignals();
    SetStopWaker(WakeWaiter);
  }

  ~SdlHost() override {
    SetStopWaker(nullptr);
    // Schedules are freed with the members, after SDL's timer thread is done.
    for (auto& [id, timer] : timers_) SDL_RemoveTimer(timer.sdlId);
    // Posted calls that never ran still own their functions.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, Types().call, Types().call) > 0) {
      delete static_cast<std::function<void()>*>(event.user.data1);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }

  // --- windows -------------------------------------------------------------
  bool OffersGLApi(GLApi api) override { return windows_.OffersGLApi(api); }
  Window* OpenWindow(const WindowRequest& request, std::string* error) override {
    Window* window = windows_.Open(request, error);
    if (window) {
      xKeys_.Start(window->sdl);
      pads_.Start();
    }
    return window;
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
  void SetPointerVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  int ShowRequester(const Requester& requester) override {
    // Enter chooses the first button, Escape the last (OK, No or Cancel).
    static const SDL_MessageBoxButtonData kOk[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         AnswerYes, "OK"}};
    static const SDL_MessageBoxButtonData kYesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, AnswerYes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, AnswerNo, "No"}};
    static const SDL_MessageBoxButtonData kYesNoCancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, AnswerYes, "Yes"},
        {0, AnswerNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, AnswerCancel, "Cancel"}};
    SDL_MessageBoxData box{};
    box.flags = requester.serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (Window* newest = windows_.Newest()) box.window = newest->sdl;
    box.title = requester.title.c_str();
    box.message = requester.text.c_str();
    box.buttons = requester.kind == RequesterKind::Notify    ? kOk
                  : requester.kind == RequesterKind::Confirm ? kYesNo
                                                             : kYesNoCancel;
    box.numbuttons = requester.kind == RequesterKind::Notify    ? 1
                     : requester.kind == RequesterKind::Confirm ? 2
                                                                : 3;
    int button = -2;
    // No display to show it on, or closed by the window manager: as closed.
    if (SDL_ShowMessageBox(&box, &button) != 0 || button == -1) {
      return DefaultAnswer(requester.kind);
    }
    return button;
  }

  std::string ChoosePath(const PathRequest& request) override {
    return ChoosePathWithDesktopTool(request);
  }

  bool OpenAddress(const std::string& url) override { return OpenAddressWithDesktopTool(url); }

  // --- sound ---------------------------------------------------------------
  int OpenAudio(AudioPull pull, std::string* error) override {
    return audio_.Open(std::move(pull), error);
  }
  void CloseAudio() override { audio_.Close(); }

  // --- messages ------------------------------------------------------------
  void SetMessageHandler(MessageHandler handler) override { handler_ = std::move(handler); }

  void Pump() override {
    ThrowIfStopRequested();
    windows_.EndIfDisplayLost();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Dispatch(event);
    }
    focusKeys_.BatchEnded();
  }

  void WaitAndPump() override {
    ThrowIfStopRequested();
    windows_.EndIfDisplayLost();
    // A stop signal arriving from here on pushes a wake-up event, so this
    // wait cannot miss it.
    SDL_Event event;
    if (SDL_WaitEvent(&event)) {
      try {
        ThrowIfStopRequested();
      } catch (...) {
        // The stop wins over what woke the wait. The event goes back to the
        // queue, where a posted call keeps owning its function until the
        // host frees it.
        SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
        throw;
      }
      Dispatch(event);
    }
    Pump();
  }

  void PostCall(std::function<void()> call) override {
    auto* owned = new std::function<void()>(std::move(call));
    SDL_Event event{};
    event.type = Types().call;
    event.user.data1 = owned;
    if (SDL_PushEvent(&event) != 1) delete owned;  // queue full: the call is lost
  }

  // --- time ----------------------------------------------------------------
  int MilliClock() override { return MonotonicMilliClock(); }

  void DelayMillis(int ms) override {
    ThrowIfStopRequested();
    if (ms < 0) return;
    SleepUnlessStopped(ms);
    ThrowIfStopRequested();
  }

  // Linux timers and sleeps already have millisecond resolution.
  void RaiseTimerResolution() override {}
  void RestoreTimerResolution() override {}

  int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) override {
    if (periodMs < 1) return 0;
    const int id = timerIds_.Take([this](int candidate) { return timers_.count(candidate) != 0; });
    auto thread = std::make_unique<ThreadTimer>(
        ThreadTimer{id, PeriodicSchedule(MonotonicNanos(), std::int64_t(periodMs) * 1000000)});
    const SDL_TimerID sdlId = SDL_AddTimer(Uint32(periodMs), OnTimer, thread.get());
    if (sdlId == 0) return 0;
    timers_[id] = Timer{sdlId, std::move(tick), std::move(thread)};
    return id;
  }

  void StopPeriodicTimer(int id) override {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    SDL_RemoveTimer(it->second.sdlId);
    // The timer thread may be inside the callback right now: its schedule
    // stays allocated until the host goes.
    stoppedThreadTimers_.push_back(std::move(it->second.thread));
    timers_.erase(it);  // ticks still queued find no timer and are dropped
  }

private:
  struct Timer {
    SDL_TimerID sdlId = 0;
    std::function<void(int)> tick;
    std::unique_ptr<ThreadTimer> thread;
  };

  void Send(Message message) {
    switch (message.kind) {
      case MessageKind::MouseDown:
      case MessageKind::MouseUp:
      case MessageKind::MouseMove:
      case MessageKind::MouseWheel:
      case MessageKind::MouseLeave:
        windows_.WindowToPicture(message.window, &message.x, &message.y);
        break;
      default: break;
    }
    if (focusKeys_.Pass(message) && handler_) handler_(message);
  }

  void Dispatch(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT) return xKeys_.SawRaw(event);
    if (xKeys_.Started()) {
      const PcKey key = event.type == SDL_KEYDOWN
                            ? PcKeyForSdl(event.key.keysym.scancode, event.key.keysym.sym)
                            : PcKey{};
      xKeys_.Saw(event.type == SDL_KEYDOWN ? &key : nullptr);
    }
    const EventTypes& types = Types();
    if (event.type == types.call) {
      std::unique_ptr<std::function<void()>> call(
          static_cast<std::function<void()>*>(event.user.data1));
      if (*call) (*call)();
      return;
    }
    if (event.type == types.tick) {
      auto it = timers_.find(event.user.code);
      if (it == timers_.end()) return;
      auto tick = it->second.tick;  // the tick may stop its own timer
      if (tick) tick(event.user.code);
      return;
    }
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: return OnKey(event.key);
      case SDL_TEXTINPUT: return OnText(event.text);
      case SDL_WINDOWEVENT: return OnWindowEvent(event.window);
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: return OnMouseButton(event.button);
      case SDL_MOUSEMOTION: {
        Window* window = windows_.Find(event.motion.windowID);
        if (!window) return;
        Message m;
        m.kind = MessageKind::MouseMove;
        m.window = window;
        m.x = event.motion.x;
        m.y = event.motion.y;
        return Send(m);
      }
      case SDL_MOUSEWHEEL: {
        Window* window = windows_.Find(event.wheel.windowID);
        if (!window) return;
        Message m;
        m.kind = MessageKind::MouseWheel;
        m.window = window;
        const int steps =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        m.wheel = steps * 120;
        SDL_GetMouseState(&m.x, &m.y);
        return Send(m);
      }
      // A close request arrives per window; SDL_QUIT means the display is gone.
      case SDL_QUIT: return windows_.EndIfDisplayLost();
      default: pads_.Handle(event, [this](const Message& m) { Send(m); }); return;
    }
  }

  void OnKey(const SDL_KeyboardEvent& e) {
    Window* window = windows_.Find(e.windowID);
    if (!window) return;
    const PcKey key = PcKeyForSdl(e.keysym.scancode, e.keysym.sym);
    if (key.key == 0) return;
    const bool down = e.type == SDL_KEYDOWN;
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0, control = (e.keysym.mod & KMOD_CTRL) != 0;
    const bool system = IsSystemKey(key.key, alt, control);
    Message m = KeyMessage(KeyMessageKind(down, system), window, key);
    m.repeat = down && e.repeat != 0;
    // As this key left them, so that a modifier pressed and released within
    // one pump is seen as it was.
    m.modifiers = ModifierBits(static_cast<SDL_Keymod>(e.keysym.mod));
    Send(m);
    // The control characters these keys type do not come as text input:
    // backspace, tab, return, escape, and Control with a letter (1 to 26).
    int controlCharacter = 0;
    if (down && !system && (key.key == 8 || key.key == 9 || key.key == 13 || key.key == 27)) {
      controlCharacter = key.key;
    } else if (down && control && !alt && key.key >= 65 && key.key <= 90) {
      controlCharacter = key.key - 64;
    }
    if (controlCharacter != 0) {
      Message c;
      c.kind = MessageKind::Char;
      c.window = window;
      c.character = controlCharacter;
      c.modifiers = m.modifiers;
      Send(c);
    }
  }

  void OnText(const SDL_TextInputEvent& e) {
    Window* window = windows_.Find(e.windowID);
    if (!window) return;
    for (const char16_t unit : Utf16OfUtf8(e.text)) {
      Message m;
      m.kind = MessageKind::Char;
      m.window = window;
      m.character = unit;
      m.modifiers = ModifierBits(SDL_GetModState());
      Send(m);
    }
  }

  void OnMouseButton(const SDL_MouseButtonEvent& e) {
    Window* window = windows_.Find(e.windowID);
    if (!window) return;
    int button = 0;
    if (e.button == SDL_BUTTON_LEFT) button = 1;
    if (e.button == SDL_BUTTON_RIGHT) button = 2;
    if (e.button == SDL_BUTTON_MIDDLE) button = 3;
    if (button == 0) return;
    Message m;
    m.kind = e.type == SDL_MOUSEBUTTONDOWN ? MessageKind::MouseDown : MessageKind::MouseUp;
    m.window = window;
    m.button = button;
    m.x = e.x;
    m.y = e.y;
    Send(m);
  }

  // True when one of our windows other than `window` is about to gain the focus.
  bool FocusMovesToOtherOfOurs(Uint32 window) {
    SDL_Event pending[64];
    const int n = SDL_PeepEvents(pending, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
      const SDL_WindowEvent& w = pending[i].window;
      if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED && w.windowID != window &&
          windows_.Find(w.windowID)) {
        return true;
      }
    }
    return false;
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    Window* window = windows_.Find(e.windowID);
    if (!window) return;
    Message m;
    m.window = window;
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE: m.kind = MessageKind::Close; return Send(m);
      case SDL_WINDOWEVENT_LEAVE:
        m.kind = MessageKind::MouseLeave;
        SDL_GetMouseState(&m.x, &m.y);
        return Send(m);
      case SDL_WINDOWEVENT_FOCUS_LOST:
        m.kind = MessageKind::Deactivate;
        m.otherIsOurs = FocusMovesToOtherOfOurs(e.windowID);
        lastFocusLost_ = m.otherIsOurs ? e.windowID : 0;
        Send(m);
        windows_.FocusLost(window);
        return;
      case SDL_WINDOWEVENT_FOCUS_GAINED: {
        m.kind = MessageKind::Activate;
        m.minimized = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
        m.otherIsOurs =
            lastFocusLost_ != 0 && lastFocusLost_ != e.windowID && windows_.Find(lastFocusLost_);
        lastFocusLost_ = 0;
        Send(m);
        if (!windows_.FocusGained(window)) {
          Message lost;
          lost.kind = MessageKind::DisplayModeLost;
          lost.window = window;
          Send(lost);
        }
        return;
      }
      default: return;
    }
  }

  // Whether the platform can still send presses of a key held across a
  // focus change that the player has not made, now that the focus is back.
  // X's auto-repeat does while the key is down (and when that is unknown, it
  // may). Wayland compositors do not repeat keys: SDL repeats them itself and
  // stops at the focus loss, and at focus-in presses again only the
  // modifiers, which the filter tells by their place.
  bool KeyStillSent(const PcKey& key) const {
    if (xKeys_.Started()) return xKeys_.Query(key) != XKeys::State::Up;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !(driver && std::strcmp(driver, "wayland") == 0);
  }

  static int ModifierBits(SDL_Keymod mod) {
    return ((mod & KMOD_SHIFT) ? ModShift : 0) | ((mod & KMOD_CTRL) ? ModControl : 0) |
           ((mod & KMOD_ALT) ? ModAlt : 0) | ((mod & KMOD_GUI) ? ModSystem : 0);
  }

  GlWindows windows_;
  MessageHandler handler_;
  std::map<int, Timer> timers_;
  std::vector<std::unique_ptr<ThreadTimer>> stoppedThreadTimers_;
  TimerIds timerIds_;
  Uint32 lastFocusLost_ = 0;
  XKeys xKeys_;               // under X: which keys are physically down
  SdlPads pads_;              // started with the first window
  SdlAudio audio_;            // opened on the program's first sound
  FocusKeyFilter focusKeys_;  // keys held across a focus change stay not held
};

}  // namespace

int MonotonicMilliClock() { return int(std::uint32_t(std::uint64_t(MonotonicNanos()) / 1000000u)); }

std::unique_ptr<Host> MakeSdlHost() { return std::make_unique<SdlHost>(); }

// Wherever SDL is the window system's way in (X11, Wayland).
std::unique_ptr<Host> MakeDefaultHost() { return MakeSdlHost(); }

}  // namespace engine::host
