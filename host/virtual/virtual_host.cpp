// The virtual host: the virtual clock and what falls due on it (scripted
// events, timer ticks, posted calls), their delivery, sound pulled in virtual
// time and the desktop's scripted answers; windows and OpenGL from the
// platform's VirtualWindows.
#include "host/virtual/virtual_host.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "base/error.h"
#include "base/quoted.h"
#include "host/pc_keyboard.h"
#include "host/periodic_timers.h"
#include "host/stop_signals.h"

namespace engine::host {

namespace {
// Stands for "nothing due": Pump replaces any due time still in the future with it and stops once
// all three candidates equal it, and WaitAndPump ends the run when the next due time equals it.
constexpr std::int64_t kNever = PeriodicSchedule::kNever;
}  // namespace

// Everything the host keeps between calls, behind one pointer; the scripted events, timers and
// posted calls all hang on the single clock `now`, which only WaitAndPump and DelayMillis move.
struct VirtualHost::State {
  State(int start, VirtualScript s, std::unique_ptr<VirtualWindows> w)
      : windows(std::move(w)), startClock(start) {
    for (VirtualEvent& e : s) {
      // Times are clock values; an event before the start is due at once.
      const auto offset = std::int32_t(std::uint32_t(e.time) - std::uint32_t(start));
      const std::int64_t at = offset < 0 ? 0 : offset;
      // Answers go to a queue of their own, so they never count in EventsLeft or EventsDelivered
      // and never keep WaitAndPump from ending the run.
      if (e.kind == VirtualEvent::Kind::Answer) {
        answers.push_back({at, std::move(e.text)});
      } else {
        script.push_back(std::move(e));
        scriptAt.push_back(at);
      }
    }
  }

  struct Posted {
    std::int64_t time = 0;
    std::uint64_t sequence = 0;
    std::function<void()> call;
  };
  struct Answer {
    std::int64_t at = 0;
    std::string text;
  };

  // Windows and what they hand the program.
  std::unique_ptr<VirtualWindows> windows;
  // Indexed by the integer value of a GLApi; set only by RefuseGLApi and never cleared.
  bool refused[2] = {false, false};  // by GLApi: contexts this machine plays without
  MessageHandler handler;

  // The clock, and what falls due on it: scripted events, timer ticks and
  // posted calls.
  const int startClock;
  std::atomic<std::int64_t> now{0};  // elapsed virtual ms; read by PostCall on any thread
  VirtualScript script;
  std::vector<std::int64_t> scriptAt;  // elapsed time of each event
  // Index of the next undelivered event in `script`; everything before it has been delivered, and
  // EventsDelivered reports it.
  size_t nextEvent = 0;
  PeriodicTimers timers;  // in virtual ms since the start
  std::mutex postedMutex;
  std::deque<Posted> posted;
  // Grows by one for each posted call; Pump reads it at its start to tell calls posted before that
  // pump from calls posted during it.
  std::uint64_t postedSequence = 0;
  std::int64_t ticksDelivered = 0;
  std::int64_t waits = 0;

  // What the scripted input has left held and where.
  std::array<bool, 256> held{};  // by side-specific code
  int pointerX = 0, pointerY = 0;
  bool pointerVisible = true;

  // Sound, pulled in step with the clock.
  AudioPull audioPull;  // set while the output is open
  bool audioRefused = false;
  std::int64_t audioFrames = 0;  // frames pulled, counted from the start
  bool recording = false;
  std::vector<std::int16_t> recorded;
  std::vector<std::int16_t> audioBlock;

  // The desktop's answers, and what was asked of it.
  std::deque<Answer> answers;
  std::vector<VirtualRequest> requests;

  // Pulls the sound up to the clock; the recording is kept in step with it.
  void PullAudio() {
    if (!audioPull) return;
    // kAudioRate / 1000 frames per virtual ms: at 48 per ms, an elapsed time of 250 makes 12000
    // frames due, pulled as blocks of 4096, 4096 and 3808.
    const std::int64_t due = now.load() * (kAudioRate / 1000);
    while (audioFrames < due) {
      const int frames = int(std::min<std::int64_t>(due - audioFrames, 4096));
      // Two zeroed samples per frame, left and right, which the pull fills.
      audioBlock.assign(size_t(2 * frames), 0);
      audioPull(audioBlock.data(), frames);
      if (recording) {
        // Growing to the frames already counted pads with zeros the stretch before OpenAudio or
        // before recording was switched on, so that recording index 2f stays frame f from the
        // start.
        recorded.resize(size_t(2 * audioFrames));  // silence while the output was shut
        recorded.insert(recorded.end(), audioBlock.begin(), audioBlock.end());
      }
      audioFrames += frames;
    }
  }

  // The answer due now, if any (taken).
  std::optional<std::string> TakeAnswer() {
    // Answers are taken strictly in order: one whose time has not come holds back every later one.
    if (answers.empty() || answers.front().at > now.load()) return std::nullopt;
    std::string text = std::move(answers.front().text);
    answers.pop_front();
    return text;
  }

  std::int64_t NextEventTime() const {
    return nextEvent < script.size() ? scriptAt[nextEvent] : kNever;
  }
  bool HavePosted() {
    std::lock_guard lock(postedMutex);
    return !posted.empty();
  }

  void Send(const Message& m) {
    if (handler) handler(m);
  }

  // Pad events belong to no window. False for any other event.
  bool DeliverPad(const VirtualEvent& e) {
    Message m;
    m.pad = e.pad;
    m.button = e.code;
    m.value = e.value;
    switch (e.kind) {
      case VirtualEvent::Kind::PadConnect: m.kind = MessageKind::PadConnect; break;
      case VirtualEvent::Kind::PadDisconnect: m.kind = MessageKind::PadDisconnect; break;
      case VirtualEvent::Kind::PadDown: m.kind = MessageKind::PadButtonDown; break;
      case VirtualEvent::Kind::PadUp: m.kind = MessageKind::PadButtonUp; break;
      case VirtualEvent::Kind::PadAxis: m.kind = MessageKind::PadAxis; break;
      default: return false;
    }
    Send(m);
    return true;
  }

  void Deliver(const VirtualEvent& e) {
    if (DeliverPad(e)) return;
    // Anything but a pad event is dropped while no window is open; the message carries the last
    // pointer position.
    Window* window = windows->Newest();
    if (!window) return;
    Message m;
    m.window = window;
    m.x = pointerX;
    m.y = pointerY;
    switch (e.kind) {
      case VirtualEvent::Kind::Close: m.kind = MessageKind::Close; return Send(m);
      case VirtualEvent::Kind::Suspend: m.kind = MessageKind::Deactivate; return Send(m);
      case VirtualEvent::Kind::Resume: m.kind = MessageKind::Activate; return Send(m);
      case VirtualEvent::Kind::Restore: m.kind = MessageKind::GraphicsRestored; return Send(m);
      case VirtualEvent::Kind::MouseMove:
        m.kind = MessageKind::MouseMove;
        // The new position is kept, so later clicks and key messages report it too.
        m.x = pointerX = e.x;
        m.y = pointerY = e.y;
        return Send(m);
      case VirtualEvent::Kind::MouseDown:
      case VirtualEvent::Kind::MouseUp:
        m.kind =
            e.kind == VirtualEvent::Kind::MouseDown ? MessageKind::MouseDown : MessageKind::MouseUp;
        m.button = e.code;
        return Send(m);
      case VirtualEvent::Kind::MouseWheel:
        m.kind = MessageKind::MouseWheel;
        // 120 per notch: 3 notches give 360; the product is worked in 64 bits and clamped to the
        // int range so a huge count cannot overflow.
        m.wheel = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(e.code) * 120,
                                                            std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
        return Send(m);
      case VirtualEvent::Kind::Down:
      case VirtualEvent::Kind::Up: break;
      default: return;  // answers are kept apart; pads went above
    }
    const bool down = e.kind == VirtualEvent::Kind::Down;
    const PcKey key = PcKeyForCode(e.code);
    SetKey(m, key);  // m.code: the code the display will see
    // A down for a key that is already held counts as a repeat.
    m.repeat = down && held[m.code];
    // Updated before the modifiers are read, so a Shift down reports Shift itself and an Alt up no
    // longer reports Alt.
    held[m.code] = down;
    // As on a real keyboard, by the modifiers held once this key has moved.
    const bool alt = held[164] || held[165], control = held[162] || held[163];
    m.kind = KeyMessageKind(down, IsSystemKey(key.key, alt, control));
    m.modifiers = ((held[160] || held[161]) ? ModShift : 0) | (control ? ModControl : 0) |
                  (alt ? ModAlt : 0) | ((held[91] || held[92]) ? ModSystem : 0);
    Send(m);
  }
};

VirtualHost::VirtualHost(int startClock, VirtualScript script,
                         std::unique_ptr<VirtualWindows> windows)
    : state_(std::make_unique<State>(startClock, std::move(script), std::move(windows))) {
  // Lets ThrowIfStopRequested in Pump, WaitAndPump and DelayMillis end a run that was sent SIGINT
  // or SIGTERM.
  InstallStopSignals();
}

VirtualHost::~VirtualHost() = default;

bool VirtualHost::OffersGLApi(GLApi api) {
  // A refused kind is reported absent whatever the platform windows would say.
  return !state_->refused[static_cast<int>(api)] && state_->windows->OffersGLApi(api);
}
void VirtualHost::RefuseGLApi(GLApi api) { state_->refused[static_cast<int>(api)] = true; }
Window* VirtualHost::OpenWindow(const WindowRequest& request, std::string* error) {
  if (state_->refused[static_cast<int>(request.api)]) {
    if (error) *error = "this machine gives no such OpenGL context";
    return nullptr;
  }
  return state_->windows->Open(request, error);
}
void VirtualHost::CloseWindow(Window* window) { state_->windows->Close(window); }
void VirtualHost::ClientSize(Window* window, int* width, int* height) {
  state_->windows->ClientSize(window, width, height);
}
void VirtualHost::MakeCurrent(Window* window) { state_->windows->MakeCurrent(window); }
void VirtualHost::SetSwapInterval(int interval) { state_->windows->SetSwapInterval(interval); }
void VirtualHost::SwapBuffers(Window* window) { state_->windows->SwapBuffers(window); }

bool VirtualHost::SetFullScreenView(Window* window, bool on) {
  return state_->windows->SetFullScreenView(window, on);
}

bool VirtualHost::FullScreenView(Window* window) { return state_->windows->FullScreenView(window); }
std::vector<DisplayMode> VirtualHost::DisplayModes() { return state_->windows->DisplayModes(); }
void VirtualHost::MoveMouse(int x, int y) {
  // A real window system answers a moved pointer with a move message.
  PostCall([s = state_.get(), x, y] {
    s->pointerX = x;
    s->pointerY = y;
    if (Window* window = s->windows->Newest()) {
      Message m;
      m.kind = MessageKind::MouseMove;
      m.window = window;
      m.x = x;
      m.y = y;
      s->Send(m);
    }
  });
}

void VirtualHost::SetMessageHandler(MessageHandler handler) {
  state_->handler = std::move(handler);
}

// Each pass of the loop takes the single earliest item that is due now among the next scripted
// event, the earliest timer tick and the oldest eligible posted call, then looks again, so
// handlers that start timers or post calls are seen in the same pump.
void VirtualHost::Pump() {
  ThrowIfStopRequested();
  State& s = *state_;
  // Events from the real window system are discarded, so only scripted input reaches the program.
  s.windows->DropWindowSystemEvents();
  std::uint64_t postedBefore;
  {
    std::lock_guard lock(s.postedMutex);
    postedBefore = s.postedSequence;  // calls posted while pumping wait for the next pump
  }
  for (;;) {
    const std::int64_t now = s.now.load();
    std::int64_t eventAt = s.NextEventTime();
    PeriodicTimers::Timer* timer = s.timers.Earliest();
    std::int64_t tickAt = timer ? timer->schedule.NextDue() : kNever;
    std::int64_t postedAt = kNever;
    {
      std::lock_guard lock(s.postedMutex);
      // Only calls posted before this pump began are eligible; a call that posts another leaves it
      // for the next pump instead of keeping this loop running.
      if (!s.posted.empty() && s.posted.front().sequence < postedBefore)
        postedAt = s.posted.front().time;
    }
    // Events and ticks still in the future wait; a posted call's time is when it was posted, never
    // later than now.
    if (eventAt > now) eventAt = kNever;
    if (tickAt > now) tickAt = kNever;
    if (eventAt == kNever && tickAt == kNever && postedAt == kNever) return;

    // The comparisons settle ties: with an event, a tick and a posted call all at 100, the event
    // goes first, then the tick, then the call.
    if (eventAt <= tickAt && eventAt <= postedAt) {
      const VirtualEvent event = s.script[s.nextEvent++];
      s.Deliver(event);
    } else if (tickAt <= postedAt) {
      // The loop comes back after each tick, so a late timer delivers every tick still due, one
      // pass each.
      timer->schedule.Take();
      s.ticksDelivered++;
      const int id = timer->id;
      // The timer pointer can go stale once the tick runs, so its id and function are copied
      // first.
      auto tick = timer->tick;  // the tick may start or stop timers
      if (tick) tick(id);
    } else {
      std::function<void()> call;
      {
        std::lock_guard lock(s.postedMutex);
        // Moved out and popped under the lock, but run after it is released, so the call can
        // itself PostCall without blocking on the mutex.
        call = std::move(s.posted.front().call);
        s.posted.pop_front();
      }
      if (call) call();
    }
  }
}

void VirtualHost::WaitAndPump() {
  ThrowIfStopRequested();
  State& s = *state_;
  s.waits++;
  const std::int64_t now = s.now.load();
  // Posted calls are not in this minimum: any pending call keeps the clock where it is, since it
  // runs at once.
  const std::int64_t next = std::min(s.NextEventTime(), s.timers.NextDue());
  if (!s.HavePosted() && next > now) {
    // No event left, no running timer and no posted call: the run is over.
    if (next == kNever) throw ProgramEnd{0};  // nothing will ever arrive
    // The clock jumps straight to the next due item, and the sound is pulled up to it before
    // pumping.
    s.now.store(next);
    s.PullAudio();
  }
  Pump();
}

void VirtualHost::PostCall(std::function<void()> call) {
  State& s = *state_;
  std::lock_guard lock(s.postedMutex);
  // Stamped with the current virtual time and the next sequence number, which sets both its order
  // and which pump may run it.
  s.posted.push_back({s.now.load(), s.postedSequence++, std::move(call)});
}

int VirtualHost::MilliClock() { return Clock(); }

void VirtualHost::DelayMillis(int ms) {
  ThrowIfStopRequested();
  if (ms > 0) {
    // Zero and negative delays leave the clock and the sound as they are.
    state_->now.fetch_add(ms);
    state_->PullAudio();
  }
}

int VirtualHost::StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) {
  // Timer times are elapsed virtual ms, the same scale as the script's due times.
  return state_->timers.Start(state_->now.load(), periodMs, std::move(tick));
}

void VirtualHost::StopPeriodicTimer(int id) { state_->timers.Stop(id); }

void VirtualHost::SetPointerVisible(bool visible) { state_->pointerVisible = visible; }

int VirtualHost::OpenAudio(AudioPull pull, std::string* error) {
  State& s = *state_;
  if (s.audioRefused || !pull) {
    if (error) *error = "no sound output";
    return 0;
  }
  s.audioPull = std::move(pull);
  // Pulling starts at the present: opening at elapsed 500 ms sets 24000, so the first frame pulled
  // is the sound of 500 ms after the start.
  s.audioFrames = s.now.load() * (kAudioRate / 1000);
  return kAudioRate;
}

// The frame count stays; reopening sets it afresh from the clock.
void VirtualHost::CloseAudio() { state_->audioPull = nullptr; }

void VirtualHost::RefuseAudio() { state_->audioRefused = true; }

void VirtualHost::RecordAudio(bool on) { state_->recording = on; }

const std::vector<std::int16_t>& VirtualHost::RecordedAudio() const { return state_->recorded; }

bool VirtualHost::AudioOpen() const { return static_cast<bool>(state_->audioPull); }

int VirtualHost::ShowRequester(const Requester& requester) {
  // Indexed by the integer value of the requester kind.
  static const char* const kKinds[] = {"Notify", "Confirm", "Proceed"};
  State& s = *state_;
  VirtualRequest request{Clock(), kKinds[static_cast<int>(requester.kind)], requester.text, ""};
  // Kept when no answer is due, so the box counts as closed unanswered.
  int answer = DefaultAnswer(requester.kind);
  // Notify takes no answer, so an answer already due is left for the next box or chooser.
  if (requester.kind == RequesterKind::Notify) {
    request.answer = "ok";  // nothing to choose: it takes no answer
  } else if (std::optional<std::string> given = s.TakeAnswer()) {
    const bool proceed = requester.kind == RequesterKind::Proceed;
    if (*given == "yes") {
      answer = AnswerYes;
    } else if (*given == "no") {
      answer = AnswerNo;
    } else if (*given == "cancel" && proceed) {
      answer = AnswerCancel;
    } else {
      // For example: Confirm "Save?" got the answer "maybe", not yes or no.
      throw RuntimeError(request.kind + " " + Quoted(requester.text) + " got the answer " +
                         Quoted(*given) +
                         (proceed ? ", not yes, no or cancel" : ", not yes or no"));
    }
    request.answer = *given;
  }
  s.requests.push_back(std::move(request));
  return answer;
}

std::string VirtualHost::ChoosePath(const PathRequest& request) {
  State& s = *state_;
  // With no answer due the chooser gives "", which is still recorded.
  const std::string path = s.TakeAnswer().value_or("");
  s.requests.push_back(
      {Clock(), request.folder ? "RequestDir" : "RequestFile", request.title, path});
  return path;
}

bool VirtualHost::OpenAddress(const std::string& url) {
  state_->requests.push_back({Clock(), "OpenURL", url, ""});
  return true;  // as if the desktop's handler had started
}

bool VirtualHost::PointerVisible() const { return state_->pointerVisible; }
const std::vector<VirtualRequest>& VirtualHost::Requests() const { return state_->requests; }

// The sum wraps in 32 bits like a real millisecond counter: start 2147483000 plus 1000 elapsed
// gives -2147483296.
int VirtualHost::Clock() const {
  return int(std::uint32_t(state_->startClock) + std::uint32_t(state_->now.load()));
}
std::int64_t VirtualHost::Elapsed() const { return state_->now.load(); }
int VirtualHost::EventsDelivered() const { return int(state_->nextEvent); }
int VirtualHost::EventsLeft() const { return int(state_->script.size() - state_->nextEvent); }
std::int64_t VirtualHost::TicksDelivered() const { return state_->ticksDelivered; }
std::int64_t VirtualHost::Waits() const { return state_->waits; }
int VirtualHost::WindowsOpen() const { return state_->windows->Count(); }

std::unique_ptr<VirtualHost> MakeVirtualHost(int startClock, VirtualScript script) {
  return std::make_unique<VirtualHost>(startClock, std::move(script));
}

}  // namespace engine::host
