// The host in use: the SDL host (the Win32 host in the Windows build) unless
// another was installed first.
#include "host/host.h"

#ifdef _WIN32
#include "host/win32/win32_host.h"
#else
#include "host/sdl/sdl_host.h"
#endif

namespace engine::host {
namespace {
std::unique_ptr<Host>& Installed() {
  static std::unique_ptr<Host> host;
  return host;
}
}  // namespace

Host& TheHost() {
  auto& host = Installed();
#ifdef _WIN32
  if (!host) host = MakeWin32Host();
#else
  if (!host) host = MakeSdlHost();
#endif
  return *host;
}

void InstallHost(std::unique_ptr<Host> host) { Installed() = std::move(host); }

bool HostInstalled() { return Installed() != nullptr; }

}  // namespace engine::host
