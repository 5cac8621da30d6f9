// The virtual host's windows in the Windows build: Win32 windows that are
// never shown, each with a WGL context of its own, as the Windows host makes
// them. The program draws into them and reads its frames back (GrabPixmap,
// a scripted run's pictures); nothing shows on the desktop, and nothing the
// window system sends them reaches the program.
#include "host/win32/win32_api.h"
// clang-format off
#include <GL/gl.h>
// clang-format on

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/virtual/virtual_host.h"
#include "host/win32/wgl_windows.h"

namespace engine::host {
namespace {

constexpr const char* kClassName = "ClimberVirtualWindow";

struct HiddenWindow {
  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC gl = nullptr;
  int width = 0, height = 0;
};

Window* HandleOf(HiddenWindow* window) { return reinterpret_cast<Window*>(window); }
HiddenWindow* WindowOf(Window* window) { return reinterpret_cast<HiddenWindow*>(window); }

Window* Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

class HiddenWindows final : public VirtualWindows {
public:
  ~HiddenWindows() override {
    while (!windows_.empty()) Close(HandleOf(windows_.back().get()));
  }

  // As the Windows host: WGL's compatibility contexts only.
  bool OffersGLApi(GLApi api) override { return api == GLApi::Compatibility; }

  Window* Open(const WindowRequest& request, std::string* error) override {
    if (request.api != GLApi::Compatibility) {
      return Fail(error, "only OpenGL compatibility contexts are made here");
    }
    if (request.width <= 0 || request.height <= 0) return Fail(error, "the window needs a size");
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    if (!GetClassInfoA(instance, kClassName, &windowClass)) {
      windowClass.style = CS_OWNDC;
      windowClass.lpfnWndProc = DefWindowProcA;
      windowClass.hInstance = instance;
      windowClass.lpszClassName = kClassName;
      RegisterClassA(&windowClass);
    }
    // A pop-up has no frame: its client area is the whole window.
    auto made = std::make_unique<HiddenWindow>();
    made->window =
        CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, request.title.c_str(), WS_POPUP, 0, 0,
                        request.width, request.height, nullptr, nullptr, instance, nullptr);
    if (!made->window) return Fail(error, "could not create the window");
    RECT client{};
    GetClientRect(made->window, &client);
    made->width = client.right - client.left;
    made->height = client.bottom - client.top;

    made->dc = GetDC(made->window);
    if (!SetPixelFormatForFlags(made->dc, request.flags)) {
      DestroyWindow(made->window);
      return Fail(error, "no pixel format matches the display's flags");
    }
    made->gl = wglCreateContext(made->dc);
    if (!made->gl) {
      DestroyWindow(made->window);
      return Fail(error, "could not create an OpenGL context");
    }
    windows_.push_back(std::move(made));
    return HandleOf(windows_.back().get());
  }

  void Close(Window* handle) override {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [&](const auto& window) { return HandleOf(window.get()) == handle; });
    if (found == windows_.end()) return;
    HiddenWindow& window = **found;
    if (current_ == &window) MakeCurrent(nullptr);
    wglDeleteContext(window.gl);
    ReleaseDC(window.window, window.dc);
    DestroyWindow(window.window);
    windows_.erase(found);
  }

  void ClientSize(Window* handle, int* width, int* height) override {
    const HiddenWindow* window = WindowOf(handle);
    *width = window ? window->width : 0;
    *height = window ? window->height : 0;
  }

  void MakeCurrent(Window* handle) override {
    HiddenWindow* window = WindowOf(handle);
    if (window == current_) return;
    if (window) {
      wglMakeCurrent(window->dc, window->gl);
    } else {
      wglMakeCurrent(nullptr, nullptr);
    }
    current_ = window;
  }

  // Virtual time never waits for the display: no interval to set.
  void SetSwapInterval(int) override {}

  void SwapBuffers(Window* handle) override {
    if (HiddenWindow* window = WindowOf(handle)) {
      ::SwapBuffers(window->dc);
      // The frame is drawn before the virtual clock moves on, and frames
      // never queue up in the renderer.
      glFinish();
    }
  }

  std::vector<DisplayMode> DisplayModes() override { return DesktopDisplayModes(); }

  Window* Newest() const override {
    return windows_.empty() ? nullptr : HandleOf(windows_.back().get());
  }
  int Count() const override { return static_cast<int>(windows_.size()); }

  void DropWindowSystemEvents() override {
    MSG message;
    for (const auto& window : windows_) {
      while (PeekMessageA(&message, window->window, 0, 0, PM_REMOVE)) {}
    }
  }

private:
  std::vector<std::unique_ptr<HiddenWindow>> windows_;
  HiddenWindow* current_ = nullptr;
};

}  // namespace

std::unique_ptr<VirtualWindows> MakeVirtualWindows() { return std::make_unique<HiddenWindows>(); }

}  // namespace engine::host
