// The virtual host's windows in the Windows build, which has no SDL: it opens
// no windows (Open fails), so the virtual host there serves the tests that
// need no OpenGL (clock, timers, posted calls).
#include "host/virtual/virtual_host.h"

namespace engine::host {
namespace {

class NoWindows final : public VirtualWindows {
public:
  // As the Windows host: compatibility contexts only (here the open then says
  // that there are no windows at all).
  bool OffersGLApi(GLApi api) override { return api == GLApi::Compatibility; }
  Window* Open(const WindowRequest& /*request*/, std::string* error) override {
    if (error) *error = "this build opens no OpenGL windows on the virtual host";
    return nullptr;
  }
  void Close(Window* /*window*/) override {}
  void ClientSize(Window* /*window*/, int* width, int* height) override { *width = *height = 0; }
  void MakeCurrent(Window* /*window*/) override {}
  void SetSwapInterval(int /*interval*/) override {}
  void SwapBuffers(Window* /*window*/) override {}
  std::vector<DisplayMode> DisplayModes() override { return {}; }
  Window* Newest() const override { return nullptr; }
  int Count() const override { return 0; }
  void DropWindowSystemEvents() override {}
};

}  // namespace

std::unique_ptr<VirtualWindows> MakeVirtualWindows() { return std::make_unique<NoWindows>(); }

}  // namespace engine::host
