// wm_close <window id>: asks a window to close the way a window manager
// does, with a WM_DELETE_WINDOW client message (the window stays; the
// program decides). Xlib is loaded at run time, so that the helper needs no
// link-time X library.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wm_close <window id>\n");
    return 2;
  }
  void* xlib = dlopen("libX11.so.6", RTLD_NOW);
  if (!xlib) {
    std::fprintf(stderr, "wm_close: %s\n", dlerror());
    return 1;
  }
  auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto internAtom =
      reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(xlib, "XInternAtom"));
  auto sendEvent = reinterpret_cast<Status (*)(Display*, ::Window, Bool, long, XEvent*)>(
      dlsym(xlib, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XFlush"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  if (!openDisplay || !internAtom || !sendEvent || !flush || !closeDisplay) {
    std::fprintf(stderr, "wm_close: Xlib functions missing\n");
    return 1;
  }
  Display* display = openDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "wm_close: cannot open the display\n");
    return 1;
  }
  const ::Window window = std::strtoul(argv[1], nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(internAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = sendEvent(display, window, False, NoEventMask, &event);
  flush(display);
  closeDisplay(display);
  return sent ? 0 : 1;
}
