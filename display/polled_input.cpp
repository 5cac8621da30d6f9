// Polled input: the key and mouse tables, the typed-character ring and the
// application flags, fed by PolledInputHook on the emit-event chain, and the
// queries that read them (each pumps messages first).
#include "display/polled_input.h"

#include <array>

#include "base/math.h"
#include "display/events.h"
#include "display/gamepads.h"
#include "display/hooks.h"
#include "display/system.h"

namespace engine {
namespace {

// Key codes index the tables directly, so only 0..255 are accepted; ValidKey turns every other
// code away.
constexpr int kKeyCount = 256;
constexpr int kButtonCount = 4;  // 1 left, 2 right, 3 middle; 0 unused
// 256 divides 2^32, so the free-running unsigned ring counters keep selecting the right slot with
// % even after they wrap.
constexpr int kCharRingSize = 256;

struct PolledInputState {
  bool initialised = false;
  // 1 while the key is held, 0 otherwise.
  std::array<int, kKeyCount> keyStates{};
  // Counts presses since the last KeyHitCount for that key; the count wraps instead of
  // overflowing.
  std::array<int, kKeyCount> keyHits{};
  std::array<int, kCharRingSize> chars{};
  // Example: charWrite 300 and charRead 45 give a fill of 255, and the next write goes to slot 300
  // % 256 = 44.
  unsigned charRead = 0, charWrite = 0;  // free-running; the difference is the fill
  std::array<int, kButtonCount> mouseStates{};
  std::array<int, kButtonCount> mouseHits{};
  int mouseX = 0, mouseY = 0, mouseWheel = 0;
  // TakeSpeed updates these, one per value, so each speed query measures from the previous call of
  // that same query.
  int lastMouseX = 0, lastMouseY = 0, lastMouseWheel = 0;  // for the speed queries
  int suspended = 0;
  int terminateRequested = 0;
  int enabled = 0;
  // Null accepts events from any source; otherwise only events whose source equals it change the
  // tables.
  ObjectRef sourceFilter;
  int autoPoll = 1;
};

PolledInputState& Input() {
  static PolledInputState state;
  return state;
}

bool ValidKey(int key) { return key >= 0 && key < kKeyCount; }
bool ValidButton(int button) { return button >= 1 && button < kButtonCount; }

// A wait can only end through a new pump; inside a pump none can come.
bool CannotWait() { return SystemPumpRunning() || !SystemDriver(); }

// Setting both counters equal empties the ring without touching its slots.
void ClearKeyTables(PolledInputState& input) {
  input.charRead = input.charWrite = 0;
  input.keyStates.fill(0);
  input.keyHits.fill(0);
}

// The position and the last-speed values are kept, so the next X or Y speed query still measures
// from the previous one.
void ClearMouseTables(PolledInputState& input) {
  input.mouseStates.fill(0);
  input.mouseHits.fill(0);
  input.mouseWheel = 0;
}

// Movement since the last speed query of the same value.
int TakeSpeed(int now, int& last) {
  // Example: now 10 and last -5 give 15; WrapSub keeps extreme values from overflowing.
  const int speed = WrapSub(now, last);
  last = now;
  return speed;
}

}  // namespace

void PollInput() {
  if (Input().autoPoll) PollSystem();
}

// Every path returns data unchanged, so hooks later in the chain see the same event, and data that
// is not a TEvent passes straight through.
ObjectRef PolledInputHook(int id, const ObjectRef& data, const ObjectRef& context) {
  auto event = std::dynamic_pointer_cast<TEvent>(data);
  if (!event) return data;
  PolledInputState& input = Input();
  if (input.sourceFilter && input.sourceFilter != event->source) return data;
  const int value = event->data;
  switch (event->id) {
    case EventKeyDown:
      // Codes outside the table are dropped rather than written past it.
      if (ValidKey(value) && input.keyStates[value] == 0) {
        input.keyStates[value] = 1;
        input.keyHits[value] = WrapAdd(input.keyHits[value], 1);
      }
      break;
    case EventKeyUp:
      if (ValidKey(value)) input.keyStates[value] = 0;
      break;
    case EventKeyChar:
      // When the ring is full, the new character is dropped and the older ones are kept.
      if (input.charWrite - input.charRead < kCharRingSize) {
        input.chars[input.charWrite % kCharRingSize] = value;
        ++input.charWrite;
      }
      break;
    case EventMouseDown:
      if (ValidButton(value) && input.mouseStates[value] == 0) {
        input.mouseStates[value] = 1;
        input.mouseHits[value] = WrapAdd(input.mouseHits[value], 1);
      }
      break;
    case EventMouseUp:
      if (ValidButton(value)) input.mouseStates[value] = 0;
      break;
    case EventMouseMove:
      input.mouseX = event->x;
      input.mouseY = event->y;
      break;
    // Wheel deltas add up until FlushMouseState sets the total back to 0.
    case EventMouseWheel: input.mouseWheel = WrapAdd(input.mouseWheel, value); break;
    case EventAppSuspend:
      // When this event arrives during a pump, PollSystem sees the pump mark and returns at once,
      // so only the tables are cleared.
      FlushKeyState();
      FlushMouseState();
      FlushPadState();
      input.suspended = 1;
      break;
    case EventAppResume:
      FlushKeyState();
      FlushMouseState();
      FlushPadState();
      input.suspended = 0;
      break;
    case EventAppTerminate: input.terminateRequested = 1; break;
    // Every other event id goes to the pad tables.
    default: TakePadEvent(event->id, value, event->x, event->y); break;
  }
  return data;
}

int KeyHitCount(int key) {
  PollInput();
  // The pump runs even for an invalid key.
  if (!ValidKey(key)) return 0;
  PolledInputState& input = Input();
  const int hits = input.keyHits[key];
  // The count is handed over and reset, so a second call returns 0 until there are new presses.
  input.keyHits[key] = 0;
  return hits;
}

int IsKeyDown(int key) {
  PollInput();
  if (!ValidKey(key)) return 0;
  return Input().keyStates[key];
}

int AppTerminateRequested() {
  PollInput();
  PolledInputState& input = Input();
  const int requested = input.terminateRequested;
  input.terminateRequested = 0;
  return requested;
}

int IsAppSuspended() {
  PollInput();
  return Input().suspended;
}

int NextTypedChar() {
  PollInput();
  PolledInputState& input = Input();
  // An empty ring answers 0, so a typed character with code 0 looks the same as no character.
  if (input.charRead == input.charWrite) return 0;
  const int c = input.chars[input.charRead % kCharRingSize];
  ++input.charRead;
  return c;
}

void FlushKeyState() {
  // Pumping first moves pending messages into the tables, and they are cleared together with
  // everything else.
  PollSystem();
  ClearKeyTables(Input());
}

int WaitKeyHit() {
  // Flushing first means only keys hit after the call can end the wait.
  FlushKeyState();
  for (;;) {
    if (CannotWait()) return 0;
    WaitSystem();
    // The scan starts at 1 because 0 is the answer for no key. Only the returned key has its count
    // cleared; keys after it keep theirs.
    for (int key = 1; key < kKeyCount; ++key) {
      if (KeyHitCount(key) != 0) return key;
    }
  }
}

int WaitTypedChar() {
  FlushKeyState();
  for (;;) {
    if (CannotWait()) return 0;
    WaitSystem();
    const int c = NextTypedChar();
    if (c != 0) return c;
  }
}

int MouseHitCount(int button) {
  PollInput();
  if (!ValidButton(button)) return 0;
  PolledInputState& input = Input();
  const int hits = input.mouseHits[button];
  input.mouseHits[button] = 0;
  return hits;
}

int IsMouseDown(int button) {
  PollInput();
  if (!ValidButton(button)) return 0;
  return Input().mouseStates[button];
}

int MouseX() {
  PollInput();
  return Input().mouseX;
}

int MouseY() {
  PollInput();
  return Input().mouseY;
}

int MouseWheel() {
  PollInput();
  return Input().mouseWheel;
}

int MouseXSpeed() {
  PollInput();
  PolledInputState& input = Input();
  return TakeSpeed(input.mouseX, input.lastMouseX);
}

int MouseYSpeed() {
  PollInput();
  PolledInputState& input = Input();
  return TakeSpeed(input.mouseY, input.lastMouseY);
}

int MouseWheelSpeed() {
  PollInput();
  PolledInputState& input = Input();
  return TakeSpeed(input.mouseWheel, input.lastMouseWheel);
}

// lastMouseWheel goes to 0 along with mouseWheel. With wheel 5 and last 2, keeping last would make
// the next MouseWheelSpeed report -2.
void FlushMouseState() {
  PollSystem();
  PolledInputState& input = Input();
  ClearMouseTables(input);
  input.lastMouseWheel = 0;
}

int WaitMouseHit() {
  FlushMouseState();
  for (;;) {
    if (CannotWait()) return 0;
    WaitSystem();
    for (int button = 1; button < kButtonCount; ++button) {
      if (MouseHitCount(button) != 0) return button;
    }
  }
}

void EnablePolledInput(const ObjectRef& source) {
  PolledInputState& input = Input();
  // A second call is ignored, including its source.
  if (input.enabled) return;
  input.sourceFilter = source;
  FlushKeyState();
  FlushMouseState();
  // Null context and priority 0. RemoveHookFunction matches on both func and context, so removal
  // must pass null too.
  AddHookFunction(EmitEventHook(), PolledInputHook, nullptr, 0);
  input.enabled = 1;
}

void DisablePolledInput() {
  PolledInputState& input = Input();
  if (!input.enabled) return;
  // The hook comes off before the flush pumps, so the messages pumped there cannot refill the
  // tables.
  RemoveHookFunction(EmitEventHook(), PolledInputHook, nullptr);
  FlushKeyState();
  FlushMouseState();
  input.sourceFilter = nullptr;
  input.enabled = 0;
}

void InitPolledInputModule() {
  PolledInputState& input = Input();
  if (input.initialised) return;
  // The whole state is replaced, so every table and flag starts at its default value.
  input = PolledInputState();
  ResetPadTables();  // no pad is known until it says so
  input.initialised = true;
}

void ResetPolledInputForTests() {
  // The hook must come off before the state is replaced, because the replacement clears enabled.
  if (Input().enabled) RemoveHookFunction(EmitEventHook(), PolledInputHook, nullptr);
  Input() = PolledInputState();
  ResetPadTables();
}

}  // namespace engine
