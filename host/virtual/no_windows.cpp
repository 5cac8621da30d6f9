// Virtual windows that never open (see no_windows.h).
#include "host/virtual/no_windows.h"

namespace engine::host {
namespace {

// Each member answers as for a host with no windows: Newest gives null and Count zero, so the
// virtual host drops every window-bound scripted event, while pad events, which need no window,
// still reach the handler.
class NoWindows final : public VirtualWindows {
public:
  explicit NoWindows(GLApi offered) : offered_(offered) {}
  bool OffersGLApi(GLApi api) override { return api == offered_; }
  Window* Open(const WindowRequest& /*request*/, std::string* error) override {
    if (error) *error = "this build opens no OpenGL windows on the virtual host";
    return nullptr;
  }
  void Close(Window* /*window*/) override {}
  // Both sizes are written without checking the pointers, so callers must pass valid ones; the
  // reported client area is 0 by 0.
  void ClientSize(Window* /*window*/, int* width, int* height) override { *width = *height = 0; }
  void MakeCurrent(Window* /*window*/) override {}
  void SetSwapInterval(int /*interval*/) override {}
  void SwapBuffers(Window* /*window*/) override {}
  std::vector<DisplayMode> DisplayModes() override { return {}; }
  Window* Newest() const override { return nullptr; }
  int Count() const override { return 0; }
  void DropWindowSystemEvents() override {}

private:
  GLApi offered_;
};

}  // namespace

std::unique_ptr<VirtualWindows> MakeNoVirtualWindows(GLApi offered) {
  return std::make_unique<NoWindows>(offered);
}

}  // namespace engine::host
