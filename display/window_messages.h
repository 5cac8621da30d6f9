// The display windows' messages: what the host hands the display layer for
// its windows and pads becomes events, and the modifier keys' state and the
// window under the pointer are kept on the way.
#pragma once

#include "base/object.h"
#include "host/host.h"

namespace engine {

// The handler the display layer gives the host. Messages of a display
// window and of pads become events; the full-screen keys are taken first
// when set; a context back from a loss restores the graphics; a full screen
// that lost its display mode for good is an error (RuntimeError) for
// whoever is pumping. Messages of windows that are no display's are dropped.
void DisplayWindowMessage(const host::Message& message);

// Turns one host message into an event and emits it (source is null for
// window events). Messages that mean nothing to the program are dropped.
// Mouse moves also emit MouseEnter / MouseLeave when the window under the
// pointer changes (Leave for the old window, then Enter for the new one, both
// before the MouseMove).
void TranslateWindowMessage(const host::Message& message, const ObjectRef& source);

// Modifier keys held (1 shift, 2 control, 4 alt, 8 system key), updated by the
// pump when a modifier key message passes.
int ModifierState();
// Takes the modifier bits `message` carries when it is a key message for a
// modifier key. TranslateWindowMessage calls it first.
void UpdateModifierState(const host::Message& message);

// Forgets a window that has been closed, so that the pointer tracking does
// not take a window made later at the same address for it.
void ForgetClosedWindow(const host::Window* window);

// Forgets the modifier state and the pointer tracking (tests).
void ResetWindowMessagesForTests();

}  // namespace engine
