// x_cursor: says whether the X server shows a pointer where the pointer is
// ("shown") or an empty one ("blank": every pixel of the cursor image
// transparent), from the XFIXES extension's cursor image. Xlib and libXfixes
// are loaded at run time: the helper needs no link-time X libraries.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <dlfcn.h>

#include <cstdio>

int main() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  void* xfixes = xlib ? dlopen("libXfixes.so.3", RTLD_NOW) : nullptr;
  if (!xlib || !xfixes) {
    std::fprintf(stderr, "x_cursor: %s\n", dlerror());
    return 1;
  }
  auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  auto free = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFree"));
  auto cursorImage =
      reinterpret_cast<XFixesCursorImage* (*)(Display*)>(dlsym(xfixes, "XFixesGetCursorImage"));
  Display* display = openDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_cursor: no X display\n");
    return 1;
  }
  XFixesCursorImage* image = cursorImage(display);
  if (!image) {
    std::fprintf(stderr, "x_cursor: no cursor image\n");
    return 1;
  }
  bool blank = true;
  for (int i = 0; i < image->width * image->height; ++i) {
    if ((image->pixels[i] >> 24) & 0xFF) blank = false;  // ARGB in unsigned longs
  }
  std::printf("%s %dx%d\n", blank ? "blank" : "shown", image->width, image->height);
  free(image);
  closeDisplay(display);
  return 0;
}
