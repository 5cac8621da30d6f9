// xtest_key <action> <key> [<action> <key> ...]: presses and releases keys by
// their exact X key code through the XTEST extension, as a keyboard would.
// <action> is down, up or press; <key> is a key code number or a keysym name
// (looked up in the server's keymap). Unlike `xdotool key Shift_R`, which
// may press another key with the same modifier, the key sent here is exactly
// the one named, so tests can tell left and right shift, control and alt
// apart. Xlib and libXtst are loaded at run time: the helper needs no
// link-time X libraries.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3 || (argc - 1) % 2 != 0) {
    std::fprintf(stderr, "usage: xtest_key down|up|press <keycode or keysym> ...\n");
    return 2;
  }
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  void* xtst = xlib ? dlopen("libXtst.so.6", RTLD_NOW) : nullptr;
  if (!xlib || !xtst) {
    std::fprintf(stderr, "xtest_key: %s\n", dlerror());
    return 1;
  }
  auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto stringToKeysym = reinterpret_cast<KeySym (*)(const char*)>(dlsym(xlib, "XStringToKeysym"));
  auto keysymToKeycode =
      reinterpret_cast<KeyCode (*)(Display*, KeySym)>(dlsym(xlib, "XKeysymToKeycode"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(xlib, "XSync"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  auto fakeKey = reinterpret_cast<int (*)(Display*, unsigned, Bool, unsigned long)>(
      dlsym(xtst, "XTestFakeKeyEvent"));
  if (!openDisplay || !stringToKeysym || !keysymToKeycode || !sync || !closeDisplay || !fakeKey) {
    std::fprintf(stderr, "xtest_key: X functions missing\n");
    return 1;
  }
  Display* display = openDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xtest_key: cannot open the display\n");
    return 1;
  }
  int status = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* action = argv[i];
    const char* key = argv[i + 1];
    char* end = nullptr;
    unsigned code = static_cast<unsigned>(std::strtoul(key, &end, 10));
    if (end == key || *end != '\0') {
      const KeySym symbol = stringToKeysym(key);
      code = symbol == NoSymbol ? 0 : keysymToKeycode(display, symbol);
    }
    if (code < 8 || code > 255) {
      std::fprintf(stderr, "xtest_key: no key code for '%s'\n", key);
      status = 1;
      break;
    }
    const bool press = std::strcmp(action, "press") == 0;
    if (press || std::strcmp(action, "down") == 0) fakeKey(display, code, True, CurrentTime);
    if (press || std::strcmp(action, "up") == 0) fakeKey(display, code, False, CurrentTime);
    if (!press && std::strcmp(action, "down") != 0 && std::strcmp(action, "up") != 0) {
      std::fprintf(stderr, "xtest_key: unknown action '%s'\n", action);
      status = 2;
      break;
    }
    sync(display, False);
  }
  closeDisplay(display);
  return status;
}
