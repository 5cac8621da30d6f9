// The full-screen view of a display opened as a window: the same picture,
// drawn and read at the display's size as ever, shown scaled to fill the
// screen with its aspect kept and black bars. The program's drawing, timing
// and input do not change with it (pointer positions stay in the display's
// coordinates); the view changes between two presents. A display opened full
// screen (depth above 0) has its own display mode and no such view.
#pragma once

namespace engine {

namespace host {
struct Message;
}

// Shows the current display full screen (on != 0) or in its window again.
// Returns 1 when the view is now asked for, 0 when it is not (or the host or
// the display has no such view).
int SetFullScreenView(int on);
// 1 while the current display is shown full screen, or will be from its next
// present.
int FullScreenView();
// Lets the player toggle the view: F11 and Alt+Enter then switch the display
// whose window had the key, and the program does not see those keys. Off by
// default: the keys then reach the program like any other.
void SetFullScreenKeys(int on);
int FullScreenKeys();

// For the display windows' message handling: true when the message is one of
// the toggle keys while they are on (the view is toggled on its press), so
// that it goes no further.
bool TakeFullScreenKey(const host::Message& message);

}  // namespace engine
