// A display that goes away under the program: when the X server or the
// Wayland compositor stops, there is nothing left to draw on or to close, so
// the program says so in one line on standard error and ends at once with
// code 1. Its exit clean-up would only talk to the dead display again
// (through Xlib that can spin for ever).
#pragma once

struct SDL_Window;

namespace engine::host {

// Watches the connection of the video driver SDL has just started: Xlib's
// error handlers for X11, the line's wording for Wayland. Call once video
// has started.
void WatchForLostDisplay();

// Wayland: remembers the connection `window` was made on, so that
// EndIfWaylandConnectionBroken can look at it.
void WatchWaylandConnection(SDL_Window* window);

// Ends the process (EndForLostDisplay) when the Wayland connection has an
// error; otherwise does nothing. An X display that goes away ends the
// process by itself, through Xlib's error handlers.
void EndIfWaylandConnectionBroken();

// Writes the line and ends the process with code 1. Several threads and
// handlers can find the display gone at the same moment: the first caller
// writes and ends the process, and every other one waits for that end and
// writes nothing.
[[noreturn]] void EndForLostDisplay();

}  // namespace engine::host
