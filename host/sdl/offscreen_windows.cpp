// The virtual host's windows: the SDL host's OpenGL windows, through SDL's
// offscreen driver unless SDL_VIDEODRIVER names another.
#include <GL/gl.h>
#include <SDL.h>

#include "host/sdl/gl_windows.h"
#include "host/virtual/virtual_windows.h"

namespace engine::host {
namespace {

class OffscreenWindows final : public VirtualWindows {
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
  void SetSwapInterval(int interval) override { windows_.SetSwapInterval(interval); }
  void SwapBuffers(Window* window) override {
    windows_.SwapBuffers(window);
    // The offscreen surface's swap neither waits for the frame nor throttles
    // the next: without this, frames queue up in the renderer faster than it
    // draws them and memory grows without bound.
    if (window) glFinish();
  }
  std::vector<DisplayMode> DisplayModes() override { return windows_.DisplayModes(); }
  bool SetFullScreenView(Window* window, bool on) override {
    return windows_.SetFullScreenView(window, on);
  }
  bool FullScreenView(Window* window) override { return windows_.FullScreenView(window); }
  Window* Newest() const override { return windows_.Newest(); }
  int Count() const override { return windows_.Count(); }
  void DropWindowSystemEvents() override {
    if (windows_.VideoStarted()) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_USEREVENT - 1);
  }

private:
  GlWindows windows_{"offscreen"};
};

}  // namespace

std::unique_ptr<VirtualWindows> MakeVirtualWindows() {
  return std::make_unique<OffscreenWindows>();
}

}  // namespace engine::host
