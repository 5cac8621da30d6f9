// Virtual windows for a build whose virtual host opens no OpenGL windows (the
// web build): the virtual host there serves what needs no OpenGL (clock,
// timers, posted calls, scripted keys).
#pragma once

#include <memory>

#include "host/virtual/virtual_windows.h"

namespace engine::host {

// Windows that never open (Open fails, saying so). OffersGLApi answers as the
// build's real host does for `offered`, so that the drawing layer picks the
// same driver as it would there.
std::unique_ptr<VirtualWindows> MakeNoVirtualWindows(GLApi offered);

}  // namespace engine::host
