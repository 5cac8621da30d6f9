// The virtual host's windows in the web build: none open. Like the page's
// host, it offers OpenGL ES 2.0 (WebGL 1) contexts only.
#include "host/virtual/no_windows.h"

namespace engine::host {

std::unique_ptr<VirtualWindows> MakeVirtualWindows() { return MakeNoVirtualWindows(GLApi::ES2); }

}  // namespace engine::host
