// Waits refused: while code runs that a wait must not suspend, the engine's
// waits (a present, a delay, a wait for the system's messages, and so every
// function built on them) throw RuntimeError instead of waiting.
//
// A script's interpreter refuses them while it runs the script: its bindings
// of the waits yield and wait outside it (lua/lua_state.h), so that in the
// web page no wait has to suspend the interpreter's frames. A wait reached
// another way inside it is an error here on every platform, where in the
// page it would have lost the frames it suspended.
#pragma once

namespace engine {

// Refuses waits from its making to its end (they nest).
class TWaitsRefused {
public:
  TWaitsRefused();
  ~TWaitsRefused();
  TWaitsRefused(const TWaitsRefused&) = delete;
  TWaitsRefused& operator=(const TWaitsRefused&) = delete;
};

// Throws RuntimeError ("FlipGraphics cannot wait while a script runs") when
// waits are refused; the waits call it before they do anything.
void CheckWaitAllowed(const char* what);

}  // namespace engine
