// The virtual host's windows in the Windows build: the Windows host's OpenGL
// windows, hidden (never shown, off the taskbar), each with a WGL context of
// its own. The program draws into them and reads its frames back
// (GrabPixmap, a scripted run's pictures); nothing shows on the desktop, and
// nothing the window system sends them reaches the program.
#include "host/win32/win32_api.h"
// clang-format off
#include <GL/gl.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "host/virtual/virtual_windows.h"
#include "host/win32/win32_windows.h"

namespace engine::host {
namespace {

class HiddenWindows final : public VirtualWindows {
public:
  bool OffersGLApi(GLApi api) override { return windows_.OffersGLApi(api); }
  Window* Open(const WindowRequest& request, std::string* error) override {
    return windows_.Open(request, error);
  }
  void Close(Window* window) override { windows_.Close(window); }
  void ClientSize(Window* window, int* width, int* height) override {
    windows_.ClientSize(window, width, height);
  }
  void MakeCurrent(Window* window) override { windows_.MakeCurrent(window); }
  // Virtual time never waits for the display: no interval to set.
  void SetSwapInterval(int) override {}
  void SwapBuffers(Window* window) override {
    windows_.SwapBuffers(window);
    // The frame is drawn before the virtual clock moves on, and frames
    // never queue up in the renderer.
    if (window) glFinish();
  }
  std::vector<DisplayMode> DisplayModes() override { return windows_.DisplayModes(); }
  bool SetFullScreenView(Window* window, bool on) override {
    return windows_.SetFullScreenView(window, on);
  }
  bool FullScreenView(Window* window) override { return windows_.FullScreenView(window); }
  Window* Newest() const override { return windows_.Newest(); }
  int Count() const override { return windows_.Count(); }
  void DropWindowSystemEvents() override { windows_.DropQueuedMessages(); }

private:
  Win32Windows windows_ = Win32Windows::Hidden();
};

}  // namespace

std::unique_ptr<VirtualWindows> MakeVirtualWindows() { return std::make_unique<HiddenWindows>(); }

}  // namespace engine::host
