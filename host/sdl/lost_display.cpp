// The end of the program for a display that goes away (see lost_display.h).
#include "host/sdl/lost_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::host {
namespace {

// The line is made when video starts, so that the handlers below need not
// build strings.
char lostDisplayLine[256] = "lost the connection to the display\n";

void PrepareLostDisplayLine(const char* system, const char* variable) {
  const char* value = std::getenv(variable);
  const bool named = value && *value;
  std::snprintf(lostDisplayLine, sizeof lostDisplayLine,
                "%s: lost the connection to the display (%s%s%.100s)\n",
                program_invocation_short_name, named ? variable : system, named ? "=" : "",
                named ? value : "");
}

// Set by the first caller of EndForLostDisplay, for good.
std::atomic_flag ending = ATOMIC_FLAG_INIT;

// Xlib: its I/O error handler is called when the connection is lost. Xlib's
// own calls exit() and prints several lines.
using XHandler = int (*)(void* display, void* event);
XHandler previousXErrorHandler = nullptr;
int (*xConnectionNumber)(void* display) = nullptr;

int OnXConnectionLost(void*) { EndForLostDisplay(); }

// Whether the X server has closed our connection or does so within a second.
// A server that is going away can answer a last request with an error (a
// window it has already destroyed) before the connection closes.
bool XConnectionClosing(void* display) {
  if (!xConnectionNumber) return false;
  pollfd connection{xConnectionNumber(display), POLLRDHUP, 0};
  for (int i = 0; i < 20; ++i) {
    if (::poll(&connection, 1, 50) > 0 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)))
      return true;
  }
  return false;
}

// An X protocol error. From a live server it is a real fault, which goes on to
// the handler that was there before (SDL's, which restores the display mode
// and hands it to Xlib's report and exit); from a server that is going away it
// is the lost display.
int OnXError(void* display, void* event) {
  if (XConnectionClosing(display)) EndForLostDisplay();
  return previousXErrorHandler ? previousXErrorHandler(display, event) : 0;
}

// SDL loads Xlib at run time; the handlers go in through the same library.
void HandleLostX11Display() {
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  PrepareLostDisplayLine("X11", "DISPLAY");
  xConnectionNumber = reinterpret_cast<int (*)(void*)>(::dlsym(xlib, "XConnectionNumber"));
  using SetIOHandler = int (*(*)(int (*)(void*)))(void*);
  using SetHandler = XHandler (*)(XHandler);
  if (auto set = reinterpret_cast<SetIOHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
    set(OnXConnectionLost);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetErrorHandler"))) {
    previousXErrorHandler = set(OnXError);
  }
  ::dlclose(xlib);  // SDL keeps its own reference, so the functions stay
}

// Wayland: a broken connection to the compositor leaves an error on the
// display, which SDL reports as SDL_QUIT. It has to be looked at before each
// pump as well: the plugin that draws the title bar spins for ever in its
// dispatch when the connection broke while events were queued.
struct WaylandConnection {
  void* display = nullptr;
  int (*getError)(void* display) = nullptr;
} wayland;

}  // namespace

void WatchForLostDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return;
  if (std::strcmp(driver, "x11") == 0) HandleLostX11Display();
  if (std::strcmp(driver, "wayland") == 0) PrepareLostDisplayLine("Wayland", "WAYLAND_DISPLAY");
}

void WatchWaylandConnection(SDL_Window* window) {
  if (wayland.display) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  void* client = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!client) return;
  wayland.getError = reinterpret_cast<int (*)(void*)>(::dlsym(client, "wl_display_get_error"));
  ::dlclose(client);  // SDL keeps its own reference, so the function stays
  if (wayland.getError) wayland.display = info.info.wl.display;
}

void EndIfWaylandConnectionBroken() {
  if (wayland.display && wayland.getError(wayland.display) != 0) EndForLostDisplay();
}

void EndForLostDisplay() {
  // The X I/O error handler, the protocol-error handler (after its wait for
  // the connection to close) and any other thread that touches the display
  // can all get here at once. A later caller must neither write the line
  // again nor return into a dead connection: it sleeps until the first
  // caller's _exit ends every thread. (All of it is async-signal-safe.)
  if (ending.test_and_set()) {
    for (;;) ::pause();
  }
  [[maybe_unused]] const auto written = ::write(2, lostDisplayLine, std::strlen(lostDisplayLine));
  ::_exit(1);
}

}  // namespace engine::host
