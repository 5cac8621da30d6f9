// The virtual host: virtual clock, virtual periodic timers, scripted input,
// posted calls; windows and OpenGL from the platform's VirtualWindows.
#include "host/virtual/virtual_host.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <locale>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

#include "base/error.h"
#include "base/key_codes.h"
#include "base/quoted.h"
#include "host/pc_keyboard.h"
#include "host/stop_signals.h"

namespace engine::host {

// --- the script ----------------------------------------------------------

namespace {

bool ParseInt(const std::string& token, int* value) {
  const char* first = token.data();
  const char* last = first + token.size();
  auto [end, ec] = std::from_chars(first, last, *value);
  return ec == std::errc() && end == last;
}

[[noreturn]] void Refuse(int line, const std::string& reason) {
  throw RuntimeError("line " + std::to_string(line) + ": " + reason);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A key: its code 1..255 or its name (KeyCodeNamed).
int ParseKey(int line, const std::string& word) {
  int code = 0;
  if (ParseInt(word, &code)) {
    if (code < 1 || code > 255)
      Refuse(line, "key code " + std::to_string(code) + " is outside 1..255");
    return code;
  }
  code = KeyCodeNamed(word);
  if (code == 0) Refuse(line, Quoted(word) + " is neither a key code 1..255 nor a key's name");
  return code;
}

// A mouse button: 1..3 or left, right, middle.
int ParseButton(int line, const std::string& word) {
  static const char* const kNames[] = {"left", "right", "middle"};
  for (int i = 0; i < 3; ++i) {
    if (word == kNames[i] || word == std::to_string(i + 1)) return i + 1;
  }
  Refuse(line, Quoted(word) + " is not a mouse button (1, 2, 3, left, right or middle)");
}

int ParseNumber(int line, const std::string& word, const char* what) {
  int value = 0;
  if (!ParseInt(word, &value)) Refuse(line, what + (" " + Quoted(word)) + " is not a whole number");
  return value;
}

// A pad's button or axis: its number or its name, in any case.
int ParsePadPart(int line, const std::string& word, const char* what,
                 const std::vector<std::string_view>& names) {
  int number = 0;
  if (ParseInt(word, &number)) {
    if (number < 0 || number >= int(names.size()))
      Refuse(line, std::string("pad ") + what + " " + std::to_string(number) + " is outside 0.." +
                       std::to_string(names.size() - 1));
    return number;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameIgnoringCase(word, names[i])) return int(i);
  }
  Refuse(line, Quoted(word) + " is not a pad " + what);
}

const std::vector<std::string_view> kPadButtonNames = {"a",
                                                       "b",
                                                       "x",
                                                       "y",
                                                       "back",
                                                       "guide",
                                                       "start",
                                                       "leftstick",
                                                       "rightstick",
                                                       "leftshoulder",
                                                       "rightshoulder",
                                                       "up",
                                                       "down",
                                                       "left",
                                                       "right"};
const std::vector<std::string_view> kPadAxisNames = {"leftx",  "lefty",       "rightx",
                                                     "righty", "lefttrigger", "righttrigger"};

// "pad <n> connect | disconnect | down <b> | up <b> | press <b> | axis <a> <position>":
// the words after the time. Adds its events to `script`.
void ParsePadLine(int line, const std::vector<std::string>& words, VirtualEvent event,
                  VirtualScript& script) {
  using K = VirtualEvent::Kind;
  if (words.size() < 4) Refuse(line, "'pad' needs a pad 0..3 and what it does");
  if (!ParseInt(words[2], &event.pad) || event.pad < 0 || event.pad >= kMaxPads)
    Refuse(line, "pad " + Quoted(words[2]) + " is not a pad 0..3");
  const std::string& what = words[3];
  size_t expected = 4;
  if (what == "connect" || what == "disconnect") {
    event.kind = what == "connect" ? K::PadConnect : K::PadDisconnect;
  } else if (what == "down" || what == "up" || what == "press") {
    expected = 5;
    if (words.size() < expected) Refuse(line, "'pad " + what + "' needs a button");
    event.kind = what == "up" ? K::PadUp : K::PadDown;
    event.code = ParsePadPart(line, words[4], "button", kPadButtonNames);
  } else if (what == "axis") {
    expected = 6;
    if (words.size() < expected) Refuse(line, "'pad axis' needs an axis and a position");
    event.kind = K::PadAxis;
    event.code = ParsePadPart(line, words[4], "axis", kPadAxisNames);
    double position = 0;
    const std::string& text = words[5];
    // Read as C reads it, whatever the program's locale says of decimal points.
    std::istringstream number(text);
    number.imbue(std::locale::classic());
    number >> position;
    if (number.fail() || !number.eof() || !(position >= -1 && position <= 1))
      Refuse(line, "axis position " + Quoted(text) + " is not a number from -1 to 1");
    event.value = int(std::lround(position * 32767));
  } else {
    Refuse(line, "unknown pad event " + Quoted(what));
  }
  if (words.size() > expected)
    Refuse(line, "unexpected " + Quoted(words[expected]) + " after the event");
  script.push_back(event);
  if (what == "press") {
    event.kind = K::PadUp;
    script.push_back(event);
  }
}

// The events of the format: the word, what follows it, and the kinds it
// stands for (a press or a click is two events at one time).
struct EventSyntax {
  const char* word;
  const char* operands;  // as the error message names them
  int count;             // how many operands
  VirtualEvent::Kind first;
  bool twice;  // then the matching Up at the same time
};
using K = VirtualEvent::Kind;
constexpr EventSyntax kEvents[] = {
    {"down", "a key", 1, K::Down, false},
    {"up", "a key", 1, K::Up, false},
    {"press", "a key", 1, K::Down, true},
    {"move", "x and y", 2, K::MouseMove, false},
    {"mousedown", "a button", 1, K::MouseDown, false},
    {"mouseup", "a button", 1, K::MouseUp, false},
    {"click", "a button", 1, K::MouseDown, true},
    {"wheel", "a number of notches", 1, K::MouseWheel, false},
    {"close", "", 0, K::Close, false},
    {"suspend", "", 0, K::Suspend, false},
    {"resume", "", 0, K::Resume, false},
    {"restore", "", 0, K::Restore, false},
    {"answer", "", 0, K::Answer, false},  // the rest of the line is the answer
};

}  // namespace

VirtualScript ParseVirtualScript(const std::string& text) {
  VirtualScript script;
  // Editors that save UTF-8 with a byte-order mark put it before the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream lines(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0
                               ? text.substr(kByteOrderMark.size())
                               : text);
  std::string raw;
  int lineNumber = 0;
  bool haveTime = false;
  int lastTime = 0;
  while (std::getline(lines, raw)) {
    ++lineNumber;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream fields(raw);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.empty()) continue;

    VirtualEvent event;
    event.line = lineNumber;
    if (!ParseInt(words[0], &event.time))
      Refuse(lineNumber, "time " + Quoted(words[0]) + " is not a whole number of milliseconds");
    if (haveTime && event.time < lastTime) {
      Refuse(lineNumber, "time " + std::to_string(event.time) +
                             " is before the previous event's time " + std::to_string(lastTime));
    }
    if (words.size() < 2) Refuse(lineNumber, "an event must follow the time");
    const std::string& name = words[1];
    if (name == "pad") {
      ParsePadLine(lineNumber, words, event, script);
      haveTime = true;
      lastTime = event.time;
      continue;
    }
    const EventSyntax* syntax = nullptr;
    for (const EventSyntax& e : kEvents) {
      if (name == e.word) syntax = &e;
    }
    if (!syntax) Refuse(lineNumber, "unknown event " + Quoted(name));
    const size_t expected = 2 + size_t(syntax->count);
    if (words.size() < expected) Refuse(lineNumber, Quoted(name) + " needs " + syntax->operands);
    if (words.size() > expected && syntax->first != K::Answer)
      Refuse(lineNumber, "unexpected " + Quoted(words[expected]) + " after the event");

    event.kind = syntax->first;
    switch (event.kind) {
      case K::Down:
      case K::Up: event.code = ParseKey(lineNumber, words[2]); break;
      case K::MouseDown:
      case K::MouseUp: event.code = ParseButton(lineNumber, words[2]); break;
      case K::MouseMove:
        event.x = ParseNumber(lineNumber, words[2], "x");
        event.y = ParseNumber(lineNumber, words[3], "y");
        break;
      case K::MouseWheel: event.code = ParseNumber(lineNumber, words[2], "wheel"); break;
      case K::Answer: {
        // Everything after the word, spaces inside kept ("" when nothing).
        const size_t at = raw.find("answer") + 6;
        const size_t first = raw.find_first_not_of(" \t", at);
        const size_t last = raw.find_last_not_of(" \t\r");
        if (first != std::string::npos && last >= first)
          event.text = raw.substr(first, last - first + 1);
        break;
      }
      default: break;  // close, suspend, resume, restore (pads have a parser of their own)
    }

    haveTime = true;
    lastTime = event.time;
    script.push_back(event);
    if (syntax->twice) {
      event.kind = event.kind == K::Down ? K::Up : K::MouseUp;
      script.push_back(event);
    }
  }
  return script;
}

VirtualScript LoadVirtualScript(const std::string& path) {
  // C streams, because they tell a read that failed (a directory, an I/O
  // error) from the end of the file; iostreams report both as the end.
  const auto cannotRead = [&path] {
    return RuntimeError(path + ": cannot be read (" + std::strerror(errno) + ")");
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw cannotRead();
  std::string text;
  char buffer[65536];
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    if (n < sizeof buffer) {
      if (std::ferror(file.get())) throw cannotRead();
      break;
    }
  }
  try {
    return ParseVirtualScript(text);
  } catch (const RuntimeError& e) {
    throw RuntimeError(path + ": " + e.what());
  }
}

// --- the host ------------------------------------------------------------

namespace {
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
}  // namespace

struct VirtualHost::State {
  State(int start, VirtualScript s, std::unique_ptr<VirtualWindows> w)
      : windows(std::move(w)), startClock(start) {
    for (VirtualEvent& e : s) {
      // Times are clock values; an event before the start is due at once.
      const auto offset = std::int32_t(std::uint32_t(e.time) - std::uint32_t(start));
      const std::int64_t at = offset < 0 ? 0 : offset;
      if (e.kind == VirtualEvent::Kind::Answer) {
        answers.push_back({at, std::move(e.text)});
      } else {
        script.push_back(std::move(e));
        scriptAt.push_back(at);
      }
    }
  }

  struct Timer {
    int id = 0;
    std::int64_t created = 0;
    int period = 0;
    std::int64_t fired = 0;
    std::function<void(int)> tick;
    std::int64_t Due() const { return created + std::int64_t(period) * (fired + 1); }
  };
  struct Posted {
    std::int64_t time = 0;
    std::uint64_t sequence = 0;
    std::function<void()> call;
  };

  std::unique_ptr<VirtualWindows> windows;
  bool refused[2] = {false, false};  // by GLApi: contexts this machine plays without
  MessageHandler handler;
  const int startClock;
  std::atomic<std::int64_t> now{0};  // elapsed virtual ms; read by PostCall on any thread

  VirtualScript script;
  std::vector<std::int64_t> scriptAt;  // elapsed time of each event
  size_t nextEvent = 0;

  std::vector<Timer> timers;  // in order of creation
  int nextTimerId = 1;

  std::mutex postedMutex;
  std::deque<Posted> posted;
  std::uint64_t postedSequence = 0;

  std::array<bool, 256> held{};  // by side-specific code
  int pointerX = 0, pointerY = 0;
  bool pointerVisible = true;

  AudioPull audioPull;  // set while the output is open
  bool audioRefused = false;
  std::int64_t audioFrames = 0;  // frames pulled, counted from the start
  bool recording = false;
  std::vector<std::int16_t> recorded;
  std::vector<std::int16_t> audioBlock;

  // Pulls the sound up to the clock; the recording is kept in step with it.
  void PullAudio() {
    if (!audioPull) return;
    const std::int64_t due = now.load() * (kAudioRate / 1000);
    while (audioFrames < due) {
      const int frames = int(std::min<std::int64_t>(due - audioFrames, 4096));
      audioBlock.assign(size_t(2 * frames), 0);
      audioPull(audioBlock.data(), frames);
      if (recording) {
        recorded.resize(size_t(2 * audioFrames));  // silence while the output was shut
        recorded.insert(recorded.end(), audioBlock.begin(), audioBlock.end());
      }
      audioFrames += frames;
    }
  }

  struct Answer {
    std::int64_t at = 0;
    std::string text;
  };
  std::deque<Answer> answers;
  std::vector<VirtualRequest> requests;

  // The answer due now, if any (taken).
  std::optional<std::string> TakeAnswer() {
    if (answers.empty() || answers.front().at > now.load()) return std::nullopt;
    std::string text = std::move(answers.front().text);
    answers.pop_front();
    return text;
  }
  std::int64_t ticksDelivered = 0;
  std::int64_t waits = 0;

  std::int64_t NextEventTime() const {
    return nextEvent < script.size() ? scriptAt[nextEvent] : kNever;
  }
  Timer* EarliestTimer() {
    Timer* best = nullptr;
    for (Timer& t : timers) {
      if (!best || t.Due() < best->Due()) best = &t;
    }
    return best;
  }
  std::int64_t NextTickTime() {
    Timer* t = EarliestTimer();
    return t ? t->Due() : kNever;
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
    const int sided = SidedKeyCode(key);  // the code the display will see
    m.repeat = down && held[sided];
    held[sided] = down;
    // As on a real keyboard, by the modifiers held once this key has moved.
    const bool alt = held[164] || held[165], control = held[162] || held[163];
    m.kind = KeyMessageKind(down, IsSystemKey(key.key, alt, control));
    m.key = key.key;
    m.scan = key.scan;
    m.extended = key.extended;
    m.modifiers = ((held[160] || held[161]) ? ModShift : 0) | (control ? ModControl : 0) |
                  (alt ? ModAlt : 0) | ((held[91] || held[92]) ? ModSystem : 0);
    Send(m);
  }
};

VirtualHost::VirtualHost(int startClock, VirtualScript script,
                         std::unique_ptr<VirtualWindows> windows)
    : state_(std::make_unique<State>(startClock, std::move(script), std::move(windows))) {
  InstallStopSignals();
}

VirtualHost::~VirtualHost() = default;

bool VirtualHost::OffersGLApi(GLApi api) {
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

void VirtualHost::Pump() {
  ThrowIfStopRequested();
  State& s = *state_;
  s.windows->DropWindowSystemEvents();
  std::uint64_t postedBefore;
  {
    std::lock_guard lock(s.postedMutex);
    postedBefore = s.postedSequence;  // calls posted while pumping wait for the next pump
  }
  for (;;) {
    const std::int64_t now = s.now.load();
    std::int64_t eventAt = s.NextEventTime();
    State::Timer* timer = s.EarliestTimer();
    std::int64_t tickAt = timer ? timer->Due() : kNever;
    std::int64_t postedAt = kNever;
    {
      std::lock_guard lock(s.postedMutex);
      if (!s.posted.empty() && s.posted.front().sequence < postedBefore)
        postedAt = s.posted.front().time;
    }
    if (eventAt > now) eventAt = kNever;
    if (tickAt > now) tickAt = kNever;
    if (eventAt == kNever && tickAt == kNever && postedAt == kNever) return;

    if (eventAt <= tickAt && eventAt <= postedAt) {
      const VirtualEvent event = s.script[s.nextEvent++];
      s.Deliver(event);
    } else if (tickAt <= postedAt) {
      timer->fired++;
      s.ticksDelivered++;
      const int id = timer->id;
      auto tick = timer->tick;  // the tick may start or stop timers
      if (tick) tick(id);
    } else {
      std::function<void()> call;
      {
        std::lock_guard lock(s.postedMutex);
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
  const std::int64_t next = std::min(s.NextEventTime(), s.NextTickTime());
  if (!s.HavePosted() && next > now) {
    if (next == kNever) throw ProgramEnd{0};  // nothing will ever arrive
    s.now.store(next);
    s.PullAudio();
  }
  Pump();
}

void VirtualHost::PostCall(std::function<void()> call) {
  State& s = *state_;
  std::lock_guard lock(s.postedMutex);
  s.posted.push_back({s.now.load(), s.postedSequence++, std::move(call)});
}

int VirtualHost::MilliClock() { return Clock(); }

void VirtualHost::DelayMillis(int ms) {
  ThrowIfStopRequested();
  if (ms > 0) {
    state_->now.fetch_add(ms);
    state_->PullAudio();
  }
}

int VirtualHost::StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) {
  State& s = *state_;
  if (periodMs < 1) return 0;
  State::Timer timer;
  timer.id = s.nextTimerId;
  s.nextTimerId = s.nextTimerId == 0x7FFFFFFF ? 1 : s.nextTimerId + 1;
  timer.created = s.now.load();
  timer.period = periodMs;
  timer.tick = std::move(tick);
  s.timers.push_back(std::move(timer));
  return s.timers.back().id;
}

void VirtualHost::StopPeriodicTimer(int id) {
  auto& timers = state_->timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->id == id) {
      timers.erase(it);
      return;
    }
  }
}

void VirtualHost::SetPointerVisible(bool visible) { state_->pointerVisible = visible; }

int VirtualHost::OpenAudio(AudioPull pull, std::string* error) {
  State& s = *state_;
  if (s.audioRefused || !pull) {
    if (error) *error = "no sound output";
    return 0;
  }
  s.audioPull = std::move(pull);
  s.audioFrames = s.now.load() * (kAudioRate / 1000);
  return kAudioRate;
}

void VirtualHost::CloseAudio() { state_->audioPull = nullptr; }

void VirtualHost::RefuseAudio() { state_->audioRefused = true; }

void VirtualHost::RecordAudio(bool on) { state_->recording = on; }

const std::vector<std::int16_t>& VirtualHost::RecordedAudio() const { return state_->recorded; }

bool VirtualHost::AudioOpen() const { return static_cast<bool>(state_->audioPull); }

int VirtualHost::ShowRequester(const Requester& requester) {
  static const char* const kKinds[] = {"Notify", "Confirm", "Proceed"};
  State& s = *state_;
  VirtualRequest request{Clock(), kKinds[static_cast<int>(requester.kind)], requester.text, ""};
  int answer = DefaultAnswer(requester.kind);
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
