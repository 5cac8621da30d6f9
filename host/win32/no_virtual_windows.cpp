// The virtual host's windows in the Windows build, which has no SDL: none
// open. Like the Windows host, it offers compatibility contexts only.
#include "host/virtual/no_windows.h"

namespace engine::host {

std::unique_ptr<VirtualWindows> MakeVirtualWindows() {
  return MakeNoVirtualWindows(GLApi::Compatibility);
}

}  // namespace engine::host
