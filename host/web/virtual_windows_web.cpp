// The virtual host's windows in the web build: the page's canvas with its
// WebGL 1 context, as the page's own host has it, so that a scripted run in
// a page draws what the same run draws on the desktop. A run never hands
// control back to the browser, so the canvas is never shown part-drawn and
// the context is never taken away while it lasts.
#include <GLES2/gl2.h>

#include "host/virtual/virtual_windows.h"
#include "host/web/canvas_window.h"

namespace engine::host {
namespace {

class CanvasWindows final : public VirtualWindows {
public:
  bool OffersGLApi(GLApi api) override { return api == GLApi::ES2; }
  Window* Open(const WindowRequest& request, std::string* error) override {
    return canvas_.Open(request, error);
  }
  void Close(Window* window) override { canvas_.Close(window); }
  void ClientSize(Window* window, int* width, int* height) override {
    canvas_.ClientSize(window, width, height);
  }
  void MakeCurrent(Window* window) override { canvas_.MakeCurrent(window); }
  void SetSwapInterval(int /*interval*/) override {}
  // The canvas keeps its picture (it is the back buffer): the frame is done
  // once WebGL has drawn it.
  void SwapBuffers(Window* window) override {
    if (window) glFinish();
  }
  std::vector<DisplayMode> DisplayModes() override { return canvas_.DisplayModes(); }
  Window* Newest() const override { return canvas_.Opened(); }
  int Count() const override { return canvas_.Opened() ? 1 : 0; }
  void DropWindowSystemEvents() override {}

private:
  CanvasWindow canvas_{nullptr};
};

}  // namespace

std::unique_ptr<VirtualWindows> MakeVirtualWindows() { return std::make_unique<CanvasWindows>(); }

}  // namespace engine::host
