// The virtual host's window set in the Windows build, which has no SDL: it
// opens no windows (OpenWindow fails), so the virtual host there serves the
// tests that need no OpenGL (clock, timers, posted calls).
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace engine::host {

class GlWindows {
public:
  explicit GlWindows(const char* /*defaultVideoDriver*/) {}

  Window* Open(const WindowRequest& /*request*/, std::string* error) {
    if (error) *error = "this build opens no OpenGL windows on the virtual host";
    return nullptr;
  }
  void Close(Window* /*window*/) {}
  void ClientSize(Window* /*window*/, int* width, int* height) { *width = *height = 0; }
  void MakeCurrent(Window* /*window*/) {}
  void SetSwapInterval(int /*interval*/) {}
  void SwapBuffers(Window* /*window*/) {}
  std::vector<DisplayMode> DisplayModes() { return {}; }
  void MoveMouse(int /*x*/, int /*y*/) {}
  Window* Newest() const { return nullptr; }
  bool VideoStarted() const { return false; }
  int Count() const { return 0; }
};

}  // namespace engine::host
