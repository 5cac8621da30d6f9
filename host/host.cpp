// The host in use: the platform's own (host/process.h, MakeDefaultHost)
// unless another was installed first.
#include "host/host.h"

#include "host/process.h"

namespace engine::host {
namespace {
std::unique_ptr<Host>& Installed() {
  static std::unique_ptr<Host> host;
  return host;
}
}  // namespace

Host& TheHost() {
  auto& host = Installed();
  if (!host) host = MakeDefaultHost();
  return *host;
}

void InstallHost(std::unique_ptr<Host> host) { Installed() = std::move(host); }

bool HostInstalled() { return Installed() != nullptr; }

}  // namespace engine::host
