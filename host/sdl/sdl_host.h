// The real host over SDL2.
#pragma once

#include <memory>

#include "host/host.h"

namespace engine::host {

std::unique_ptr<Host> MakeSdlHost();

}  // namespace engine::host
