// Gamepads by polling: up to four pads (0..3), each in the standard layout
// (the face buttons A, B, X, Y with A at the bottom; Back, Guide and Start;
// the sticks' clicks; the shoulders; the d-pad; two sticks and two
// triggers), fed by the pad events (EventPadConnect, ...) through
// PolledInputHook, as the keys are. Every query pumps messages first.
#pragma once

namespace engine {

// The buttons, in the order the pad events carry them.
enum PadButton : int {
  PadA = 0,  // the bottom face button
  PadB = 1,  // right
  PadX = 2,  // left
  PadY = 3,  // top
  PadBack = 4,
  PadGuide = 5,  // the button with the system's logo
  PadStart = 6,
  PadLeftStick = 7,  // the sticks pressed in
  PadRightStick = 8,
  PadLeftShoulder = 9,
  PadRightShoulder = 10,
  PadUp = 11,  // the d-pad
  PadDown = 12,
  PadLeft = 13,
  PadRight = 14,
};

enum PadAxis : int {
  PadLeftX = 0,  // the sticks: -1 left or up .. 1 right or down
  PadLeftY = 1,
  PadRightX = 2,
  PadRightY = 3,
  PadLeftTrigger = 4,  // the triggers: 0 .. 1
  PadRightTrigger = 5,
};

// The d-pad's directions as PadHat gives them.
enum PadHatBits : int { PadHatUp = 1, PadHatRight = 2, PadHatDown = 4, PadHatLeft = 8 };

// Pads, buttons or axes outside the layout answer 0 and change nothing.
int IsPadConnected(int pad);
int PadButtonHitCount(int pad, int button);  // presses since the last query of it
int IsPadButtonDown(int pad, int button);
float GetPadAxis(int pad, int axis);  // no dead zone: a stick at rest may read ±0.02
int PadHat(int pad);                  // PadHatBits of the d-pad held
void FlushPadState();                 // forgets the buttons held and hit and the axes' places

// For PolledInputHook: takes a pad event (the ids EventPadConnect ..
// EventPadAxis) into the tables; false for any other event.
bool TakePadEvent(int id, int data, int pad, int value);

// Empties the tables (start-up and tests).
void ResetPadTables();

}  // namespace engine
