// The windows a virtual host opens, with their OpenGL contexts. Each
// platform gives its own (MakeVirtualWindows): SDL's offscreen driver
// (host/sdl/offscreen_windows), hidden Win32 windows (host/win32), or the
// page's canvas in the web build (host/web/virtual_windows_web).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace engine::host {

class VirtualWindows {
public:
  virtual ~VirtualWindows() = default;
  virtual bool OffersGLApi(GLApi api) = 0;
  // Null with a reason in *error when the window cannot be made.
  virtual Window* Open(const WindowRequest& request, std::string* error) = 0;
  virtual void Close(Window* window) = 0;
  virtual void ClientSize(Window* window, int* width, int* height) = 0;
  virtual void MakeCurrent(Window* window) = 0;
  virtual void SetSwapInterval(int interval) = 0;
  // Returns once the frame is drawn: virtual time never waits for one.
  virtual void SwapBuffers(Window* window) = 0;
  virtual std::vector<DisplayMode> DisplayModes() = 0;
  // As Host's; by default there is no full-screen view.
  virtual bool SetFullScreenView(Window* /*window*/, bool /*on*/) { return false; }
  virtual bool FullScreenView(Window* /*window*/) { return false; }
  // The most recently opened window still open (null: none), and how many are.
  virtual Window* Newest() const = 0;
  virtual int Count() const = 0;
  // Throws away what the window system itself queued (focus, exposure, ...):
  // a virtual host's input comes from its script only.
  virtual void DropWindowSystemEvents() = 0;
};

// The platform's windows for a virtual host.
std::unique_ptr<VirtualWindows> MakeVirtualWindows();

}  // namespace engine::host
