// The host in a web page (see web_host.h).
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <emscripten/html5.h>
#include <utility>

#include "base/unicode.h"
#include "host/focus_key_filter.h"
#include "host/periodic_timers.h"
#include "host/web/canvas_window.h"
#include "host/web/page_desktop.h"
#include "host/web/web_audio.h"
#include "host/web/web_keys.h"
#include "host/web/web_pads.h"

namespace engine::host {
namespace {

// The page's JavaScript, kept as written (clang-format would take it for C++).
// clang-format off
// A whole number from the page's address (?name=N), or `otherwise`.
EM_JS(double, NumberInPageAddress, (const char* name, double otherwise), {
  var text = new URLSearchParams(location.search).get(UTF8ToString(name));
  var value = text === null || text.trim().length === 0 ? NaN : Number(text);
  return Number.isInteger(value) ? value : otherwise;
});

EM_JS(double, WallClockMillis, (), { return Date.now(); });

EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });

// Marks the page as held at a present (?presents=N), for the test waiting
// for it.
EM_JS(void, MarkPageHeld, (int presents), {
  document.documentElement.dataset.heldAtPresent = String(presents);
});

// Notes the time of a present (?timing), for a benchmark reading them.
EM_JS(void, NotePresentTime, (double ms), {
  (window.climberPresentTimes = window.climberPresentTimes || []).push(ms);
});

// clang-format on

int ModifiersOf(bool shift, bool control, bool alt, bool meta) {
  return (shift ? ModShift : 0) | (control ? ModControl : 0) | (alt ? ModAlt : 0) |
         (meta ? ModSystem : 0);
}

// The UTF-16 code units of the character a key types: its `key` when that is
// one character (a key's name, such as "ArrowLeft" or "F1", is none).
std::vector<int> CharacterUnits(const char* key) {
  const std::u16string text = Utf16OfUtf8(key);
  const bool surrogatePair = text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00;
  if (text.size() != 1 && !surrogatePair) return {};
  return std::vector<int>(text.begin(), text.end());
}

class WebHost;
WebHost* pageHost = nullptr;  // the host keys pressed by the page's own controls go to

class WebHost final : public Host {
public:
  WebHost()
      : pinnedClock_(NumberInPageAddress("clock", kNone) != kNone),
        startClock_(pinnedClock_ ? NumberInPageAddress("clock", 0) : WallClockMillis()),
        startNow_(emscripten_get_now()),
        holdAfterPresents_(NumberInPageAddress("presents", 0)),
        notePresentTimes_(NumberInPageAddress("timing", 0) != 0) {
    EmscriptenVisibilityChangeEvent visibility{};
    visible_ = emscripten_get_visibility_status(&visibility) != EMSCRIPTEN_RESULT_SUCCESS ||
               !visibility.hidden;
    focused_ = PageHasFocus() != 0;
    active_ = visible_ && focused_;
    ListenToThePage();
    pageHost = this;
  }

  ~WebHost() override {
    if (pageHost == this) pageHost = nullptr;
    emscripten_html5_remove_all_event_listeners();
  }

  // A key pressed or let go by the page's own controls (on-screen buttons),
  // as the keyboard would.
  void PageKey(int code, bool down) {
    if (code < 1 || code > 255) return;
    PcKey key = PcKeyOfBrowserKey(code, "");
    if (key.key == 0) key = PcKey{code, 0, false};
    Message m = KeyMessage(KeyMessageKind(down, false), canvas_.Opened(), key);
    Post(m);
  }

  // --- windows and OpenGL --------------------------------------------------
  bool OffersGLApi(GLApi api) override { return api == GLApi::ES2; }
  Window* OpenWindow(const WindowRequest& request, std::string* error) override {
    return canvas_.Open(request, error);
  }
  void CloseWindow(Window* window) override { canvas_.Close(window); }
  void ClientSize(Window* window, int* width, int* height) override {
    canvas_.ClientSize(window, width, height);
  }
  void MakeCurrent(Window* window) override { canvas_.MakeCurrent(window); }

  // The browser shows a frame at its own pace, when the page yields.
  void SetSwapInterval(int /*interval*/) override {}

  // The browser shows the canvas once the program yields. A program that
  // waits between its frames yields there; one that does not yields here, so
  // that its frames show and the page stays alive.
  void SwapBuffers(Window* /*window*/) override {
    // Without its context the program waits here, as a hidden page's would,
    // until the browser gives the context back.
    while (canvas_.ContextLost()) Yield(50);
    if (!yieldedSinceSwap_) Yield(0);
    yieldedSinceSwap_ = false;
    if (notePresentTimes_) NotePresentTime(emscripten_get_now());
    if (++presents_ == holdAfterPresents_) {
      Yield(0);  // the browser shows the frame first
      MarkPageHeld(static_cast<int>(presents_));
      for (;;) Yield(1000);  // the picture stays; the page stays alive
    }
  }

  std::vector<DisplayMode> DisplayModes() override { return canvas_.DisplayModes(); }

  void MoveMouse(int /*x*/, int /*y*/) override {}  // a page may not move the pointer

  // --- the desktop, as a page has it -----------------------------------------
  void SetPointerVisible(bool visible) override { SetCanvasPointerVisible(visible); }
  int ShowRequester(const Requester& requester) override { return ShowPageRequester(requester); }
  // ChoosePath keeps the default (""): a page has no chooser.
  bool OpenAddress(const std::string& url) override { return OpenPageAddress(url); }

  // --- sound ---------------------------------------------------------------
  int OpenAudio(AudioPull pull, std::string* error) override {
    return audio_.Open(std::move(pull), error);
  }
  void CloseAudio() override { audio_.Close(); }

  // --- messages ------------------------------------------------------------
  void SetMessageHandler(MessageHandler handler) override { handler_ = std::move(handler); }

  void Pump() override {
    PostDueTicks();
    if (handler_) pads_.Poll([this](const Message& m) { handler_(m); });
    // What the handlers post now waits for the next pump, as on the desktop.
    std::deque<Item> batch;
    batch.swap(queue_);
    while (!batch.empty()) {
      Item item = std::move(batch.front());
      batch.pop_front();
      if (item.call) {
        item.call();
      } else if (handler_ && focusKeys_.Pass(item.message)) {
        handler_(item.message);
      }
    }
    focusKeys_.BatchEnded();
  }

  void WaitAndPump() override {
    PostDueTicks();
    while (queue_.empty()) {
      // Until the next tick, and never long, so that input wakes a wait
      // without timers soon.
      const double untilTick = MillisToNextTick();
      Wait(static_cast<int>(std::ceil(std::clamp(untilTick, 0.0, 10.0))));
      PostDueTicks();
    }
    Pump();
  }

  void PostCall(std::function<void()> call) override {
    Item item;
    item.call = std::move(call);
    queue_.push_back(std::move(item));
  }

  // --- time ----------------------------------------------------------------
  int MilliClock() override {
    const double elapsed = pinnedClock_ ? waited_ : emscripten_get_now() - startNow_;
    const double ms = std::floor(startClock_ + elapsed);
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(ms)));
  }

  void DelayMillis(int ms) override {
    if (ms < 0) return;
    Wait(ms);
  }

  void RaiseTimerResolution() override {}
  void RestoreTimerResolution() override {}

  int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) override {
    return timers_.Start(NowMicros(), std::int64_t(periodMs) * 1000, std::move(tick));
  }

  void StopPeriodicTimer(int id) override { timers_.Stop(id); }

private:
  struct Item {
    Message message;
    std::function<void()> call;  // a posted call or a tick, when set
  };
  // The page's clock in whole microseconds, which the timers count in.
  static std::int64_t NowMicros() {
    return static_cast<std::int64_t>(std::floor(emscripten_get_now() * 1000));
  }

  // Lets the browser run for `ms` milliseconds (0: a turn of its event loop):
  // it shows the frame drawn so far and delivers events.
  void Yield(int ms) {
    emscripten_sleep(static_cast<unsigned>(std::max(ms, 0)));
    yieldedSinceSwap_ = true;
  }

  // A wait of the program's (a delay, a wait for messages): a yield that a
  // pinned clock counts.
  void Wait(int ms) {
    const double before = emscripten_get_now();
    Yield(ms);
    waited_ += emscripten_get_now() - before;
  }

  void PostDueTicks() {
    const std::int64_t now = NowMicros();
    for (PeriodicTimers::Timer& timer : timers_.All()) {
      for (std::int64_t due = timer.schedule.DueBy(now); due > 0; --due) {
        timer.schedule.Take();
        PostCall([tick = timer.tick, id = timer.id] { tick(id); });
      }
    }
  }

  double MillisToNextTick() const {
    const std::int64_t next = timers_.NextDue();
    return next == PeriodicSchedule::kNever ? 1e9 : double(next - NowMicros()) / 1000;
  }

  void Post(const Message& message) {
    Item item;
    item.message = message;
    queue_.push_back(std::move(item));
  }

  // The context is back, empty: the display layer hears it first thing at
  // the next pump, before the program draws again.
  void ContextRestored(Window* window) {
    Item item;
    item.message.kind = MessageKind::GraphicsRestored;
    item.message.window = window;
    queue_.push_front(std::move(item));
  }

  // --- the page's events -----------------------------------------------------
  void ListenToThePage() {
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, this, true, OnKey);
    emscripten_set_keyup_callback(page, this, true, OnKey);
    emscripten_set_focus_callback(page, this, true, OnFocus);
    emscripten_set_blur_callback(page, this, true, OnFocus);
    emscripten_set_visibilitychange_callback(this, true, OnVisibility);
    emscripten_set_mousedown_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mouseleave_callback(kCanvas, this, true, OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, true, OnWheel);
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto& host = *static_cast<WebHost*>(user);
    const PcKey key = PcKeyOfBrowserKey(static_cast<int>(e->keyCode), e->code);
    if (key.key == 0) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    Message m = KeyMessage(KeyMessageKind(down, IsSystemKey(key.key, e->altKey, e->ctrlKey)),
                           host.canvas_.Opened(), key);
    m.repeat = down && e->repeat;
    m.modifiers = ModifiersOf(e->shiftKey, e->ctrlKey, e->altKey, e->metaKey);
    host.Post(m);
    if (down && !e->ctrlKey && !e->metaKey) {
      for (const int unit : CharacterUnits(e->key)) {
        Message c;
        c.kind = MessageKind::Char;
        c.window = host.canvas_.Opened();
        c.character = unit;
        host.Post(c);
      }
    }
    return PreventsPageAction(key, e->ctrlKey, e->metaKey) ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* /*e*/, void* user) {
    auto& host = *static_cast<WebHost*>(user);
    host.focused_ = type == EMSCRIPTEN_EVENT_FOCUS;
    host.ActiveMayHaveChanged();
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& host = *static_cast<WebHost*>(user);
    host.visible_ = !e->hidden;
    host.ActiveMayHaveChanged();
    return EM_FALSE;
  }

  void ActiveMayHaveChanged() {
    const bool active = visible_ && focused_;
    if (active == active_) return;
    active_ = active;
    Message m;
    m.kind = active ? MessageKind::Activate : MessageKind::Deactivate;
    m.window = canvas_.Opened();
    Post(m);
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& host = *static_cast<WebHost*>(user);
    Message m;
    m.window = host.canvas_.Opened();
    CanvasPoint(e->targetX, e->targetY, &m.x, &m.y);
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN: m.kind = MessageKind::MouseDown; break;
      case EMSCRIPTEN_EVENT_MOUSEUP: m.kind = MessageKind::MouseUp; break;
      case EMSCRIPTEN_EVENT_MOUSELEAVE: m.kind = MessageKind::MouseLeave; break;
      default: m.kind = MessageKind::MouseMove; break;
    }
    // The browser numbers left 0, middle 1, right 2.
    m.button = e->button == 0 ? 1 : e->button == 2 ? 2 : e->button == 1 ? 3 : 0;
    if (m.kind == MessageKind::MouseDown) FocusCanvas();
    host.Post(m);
    return EM_FALSE;
  }

  static EM_BOOL OnWheel(int /*type*/, const EmscriptenWheelEvent* e, void* user) {
    auto& host = *static_cast<WebHost*>(user);
    // Notches: about 100 pixels or 3 lines each; pages count as one.
    const double notches = e->deltaMode == DOM_DELTA_PIXEL  ? e->deltaY / 100.0
                           : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0
                                                            : e->deltaY;
    Message m;
    m.kind = MessageKind::MouseWheel;
    m.window = host.canvas_.Opened();
    CanvasPoint(e->mouse.targetX, e->mouse.targetY, &m.x, &m.y);
    m.wheel = -static_cast<int>(std::lround(notches * 120));  // away from the user is up
    host.Post(m);
    return EM_TRUE;  // the page does not scroll under the game
  }

  static constexpr double kNone = -1e300;
  const bool pinnedClock_;  // ?clock=N: the clock starts at N and moves while waiting
  const double startClock_;
  const double startNow_;
  double waited_ = 0;               // milliseconds the program spent waiting
  const double holdAfterPresents_;  // ?presents=N: the page holds after N presents
  double presents_ = 0;
  const bool notePresentTimes_;  // ?timing=1: window.climberPresentTimes
  CanvasWindow canvas_{[this](Window* window) { ContextRestored(window); }};
  MessageHandler handler_;
  WebPads pads_;
  WebAudio audio_;  // opened on the program's first sound
  std::deque<Item> queue_;
  PeriodicTimers timers_;  // in microseconds of the page's clock
  bool yieldedSinceSwap_ = false;
  bool visible_ = true, focused_ = true, active_ = true;
  // A page cannot tell whether a key held over is still down: it is forgotten
  // when the focus comes back, so that its next press counts.
  FocusKeyFilter focusKeys_{[](const PcKey&) { return false; }};
};

}  // namespace

std::unique_ptr<Host> MakeWebHost() { return std::make_unique<WebHost>(); }

}  // namespace engine::host

// For the page's own controls: Module._engine_page_key(code, down) presses
// (down 1) or lets go (0) the key with that virtual-key code (37 left, 38
// up, 39 right, 82 R, 27 Escape, ...), as the keyboard would.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_key(int code, int down) {
  if (engine::host::pageHost) engine::host::pageHost->PageKey(code, down != 0);
}
