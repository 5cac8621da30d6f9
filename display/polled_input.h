// Polled input: key and mouse tables fed by events through PolledInputHook,
// and the queries the game asks. Every query pumps messages first. The pads'
// tables, fed by the same hook, are in display/gamepads.h.
#pragma once

#include "base/key_codes.h"  // the names of the key codes
#include "base/object.h"
#include "display/gamepads.h"

namespace engine {

ObjectRef PolledInputHook(int id, const ObjectRef& data, const ObjectRef& context);

// What every query does first: pumps messages (unless auto-polling is off).
void PollInput();

// Key codes outside 0..255 answer 0 and change nothing.
int KeyHitCount(int key);
int IsKeyDown(int key);
int AppTerminateRequested();
int IsAppSuspended();
int NextTypedChar();
void FlushKeyState();
// The waits block in WaitSystem until a key is hit / a character is typed.
// Called from inside a pump (a hook function), where no further message can
// arrive, they return 0 at once.
int WaitKeyHit();
int WaitTypedChar();

enum MouseButton : int { MouseLeftButton = 1, MouseRightButton = 2, MouseMiddleButton = 3 };

// Buttons 1 left, 2 right, 3 middle (MouseButton); others answer 0.
int MouseHitCount(int button);
int IsMouseDown(int button);
int MouseX();
int MouseY();
int MouseWheel();
int MouseXSpeed();  // movement since the last query
int MouseYSpeed();
int MouseWheelSpeed();
void FlushMouseState();
int WaitMouseHit();

void EnablePolledInput(const ObjectRef& source);
void DisablePolledInput();

// Polled-input start-up (once): tables all zero, not enabled.
void InitPolledInputModule();

// Empties the tables and disables polled input without pumping (tests).
void ResetPolledInputForTests();

}  // namespace engine
