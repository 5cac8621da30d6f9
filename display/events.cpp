// TEvent, the names of event ids, user ids and the emit-event hook chain.
#include "display/events.h"

#include <map>

#include "display/hooks.h"

namespace engine {
namespace {

// AllocUserId counts up from this value, and each call returns the next id.
constexpr int kFirstUserId = 0x40001;

// emitHook stays -1 until InitEventModule allocates it. names holds the built-in names plus any
// added through RegisterId.
struct EventState {
  bool initialised = false;
  int emitHook = -1;
  int nextUserId = kFirstUserId;
  std::map<int, std::string> names;
};

EventState& Events() {
  static EventState state;
  return state;
}

// Registered in table order by InitEventModule.
const struct {
  int id;
  const char* name;
} kEventNames[] = {
    {EventAppSuspend, "AppSuspend"},
    {EventAppResume, "AppResume"},
    {EventAppTerminate, "AppTerminate"},
    {EventAppOpenFile, "AppOpenFile"},
    {EventAppIdle, "AppIdle"},
    {EventKeyDown, "KeyDown"},
    {EventKeyUp, "KeyUp"},
    {EventKeyChar, "KeyChar"},
    {EventKeyRepeat, "KeyRepeat"},
    {EventMouseDown, "MouseDown"},
    {EventMouseUp, "MouseUp"},
    {EventMouseMove, "MouseMove"},
    {EventMouseWheel, "MouseWheel"},
    {EventMouseEnter, "MouseEnter"},
    {EventMouseLeave, "MouseLeave"},
    {EventTimerTick, "TimerTick"},
    {EventHotkeyHit, "HotkeyHit"},
    {EventGadgetAction, "GadgetAction"},
    {EventGadgetPaint, "GadgetPaint"},
    {EventGadgetSelect, "GadgetSelect"},
    {EventGadgetMenu, "GadgetMenu"},
    {EventGadgetOpen, "GadgetOpen"},
    {EventGadgetClose, "GadgetClose"},
    {EventGadgetDone, "GadgetDone"},
    {EventGadgetLostFocus, "GadgetLostFocus"},
    {EventGadgetShape, "GadgetShape"},
    {EventWindowMove, "WindowMove"},
    {EventWindowSize, "WindowSize"},
    {EventWindowClose, "WindowClose"},
    {EventWindowActivate, "WindowActivate"},
    {EventWindowAccept, "WindowAccept"},
    {EventMenuAction, "MenuAction"},
    {EventStreamEof, "StreamEof"},
    {EventStreamAvail, "StreamAvail"},
    {EventProcessExit, "ProcessExit"},
    {EventPadConnect, "PadConnect"},
    {EventPadDisconnect, "PadDisconnect"},
    {EventPadButtonDown, "PadButtonDown"},
    {EventPadButtonUp, "PadButtonUp"},
    {EventPadAxis, "PadAxis"},
};

}  // namespace

std::shared_ptr<TEvent> TEvent::Create(int id, ObjectRef source, int data, int mods, int x, int y,
                                       ObjectRef extra) {
  // Ownership by make_shared is what lets Emit hand hook functions a reference that keeps the
  // event alive through weak_from_this.
  auto event = std::make_shared<TEvent>();
  event->id = id;
  event->source = std::move(source);
  event->data = data;
  event->mods = mods;
  event->x = x;
  event->y = y;
  event->extra = std::move(extra);
  return event;
}

void TEvent::Emit() {
  // Hook functions receive the event as an object reference. An event that
  // is not owned by a shared_ptr (one on the stack) is handed out without
  // ownership; a function that keeps it must copy it.
  std::shared_ptr<TEvent> self = weak_from_this().lock();
  // The aliasing constructor with an empty owner points at this event without a control block, so
  // dropping every copy deletes nothing.
  if (!self) self = std::shared_ptr<TEvent>(std::shared_ptr<TEvent>(), this);
  RunHookChain(EmitEventHook(), self);
}

std::string TEvent::ToString() const {
  // For example, "KeyDown: data=65, mods=0, x=0, y=0, source". The source and the extra object
  // show only whether they are present.
  return DescriptionForId(id) + ": data=" + std::to_string(data) +
         ", mods=" + std::to_string(mods) + ", x=" + std::to_string(x) +
         ", y=" + std::to_string(y) + (source ? ", source" : "") + (extra ? ", extra" : "");
}

// A second registration of the same id replaces its name.
void TEvent::RegisterId(int id, const std::string& name) { Events().names[id] = name; }

std::string TEvent::DescriptionForId(int id) {
  const auto& names = Events().names;
  auto found = names.find(id);
  if (found != names.end()) return found->second;
  // Also reached for every id before InitEventModule has registered the names.
  return "Unknown event id " + std::to_string(id);
}

// Post-increment, so the first call returns 0x40001 and the next 0x40002.
int TEvent::AllocUserId() { return Events().nextUserId++; }

int EmitEventHook() { return Events().emitHook; }

void InitEventModule() {
  EventState& events = Events();
  // Without this guard, a second call would allocate another hook id and orphan the first.
  if (events.initialised) return;
  for (const auto& entry : kEventNames) TEvent::RegisterId(entry.id, entry.name);
  // Which id this is depends on how many were allocated before it, so the module start-up order
  // fixes it.
  events.emitHook = AllocateHookId();
  events.initialised = true;
}

// Clears initialised, names and the user-id counter, and sets emitHook back to -1. The next
// InitEventModule registers the names again and takes a fresh hook id.
void ResetEventsForTests() { Events() = EventState(); }

}  // namespace engine
