// TEvent: what reaches the program from the window system and the timers,
// emitted through the EmitEventHook chain.
#pragma once

#include <memory>
#include <string>

#include "base/object.h"

namespace engine {

enum EventId : int {
  EventAppSuspend = 257,
  EventAppResume = 258,
  EventAppTerminate = 259,
  EventAppOpenFile = 260,
  EventAppIdle = 261,
  EventKeyDown = 513,
  EventKeyUp = 514,
  EventKeyChar = 515,
  EventKeyRepeat = 516,
  EventMouseDown = 1025,
  EventMouseUp = 1026,
  EventMouseMove = 1027,
  EventMouseWheel = 1028,
  EventMouseEnter = 1029,
  EventMouseLeave = 1030,
  EventTimerTick = 2049,
  EventHotkeyHit = 4097,
  EventGadgetAction = 8193,
  EventGadgetPaint = 8194,
  EventGadgetSelect = 8195,
  EventGadgetMenu = 8196,
  EventGadgetOpen = 8197,
  EventGadgetClose = 8198,
  EventGadgetDone = 8199,
  EventGadgetLostFocus = 8200,
  EventGadgetShape = 8201,
  EventWindowMove = 16385,
  EventWindowSize = 16386,
  EventWindowClose = 16387,
  EventWindowActivate = 16388,
  EventWindowAccept = 16389,
  EventMenuAction = 32769,
  EventStreamEof = 65537,
  EventStreamAvail = 65538,
  EventProcessExit = 131073,
  // Gamepads, a group of their own (0x80000): x is the pad (0..3), data the
  // button (PadButton) or axis (PadAxis), y an axis' position (-32768..32767).
  EventPadConnect = 524289,
  EventPadDisconnect = 524290,
  EventPadButtonDown = 524291,
  EventPadButtonUp = 524292,
  EventPadAxis = 524293,
};

class TEvent : public TObject, public std::enable_shared_from_this<TEvent> {
public:
  int id = 0;
  ObjectRef source;
  int data = 0;
  int mods = 0;
  int x = 0, y = 0;
  ObjectRef extra;

  static std::shared_ptr<TEvent> Create(int id, ObjectRef source, int data, int mods, int x, int y,
                                        ObjectRef extra);
  // Runs this event through the EmitEventHook chain.
  void Emit();
  std::string ToString() const;

  static void RegisterId(int id, const std::string& name);
  static std::string DescriptionForId(int id);
  // Hands out ids for users' own events: 262145, 262146, ... (a group of
  // their own above the processes' 0x20000).
  static int AllocUserId();
};

// The hook id of the emit-event chain (allocated by the event module's start-up).
int EmitEventHook();

// Event module start-up (once): registers the 35 names and the pads' five,
// allocates EmitEventHook.
// Until then EmitEventHook is -1 and emitting reaches no chain.
void InitEventModule();

// Forgets the names, user ids and EmitEventHook; start-up may run again (tests).
void ResetEventsForTests();

}  // namespace engine
