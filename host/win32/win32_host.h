// The native Windows host: Win32 windows and messages, WGL contexts, the
// multimedia timer. The process services (the reporter for platform
// exceptions nothing handles, the paths) are in host/process.h.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace engine::host {

std::unique_ptr<Host> MakeWin32Host();

// The platform's name for an exception code ("EXCEPTION_ACCESS_VIOLATION",
// ...), or "EXCEPTION_UNKNOWN".
std::string ExceptionName(unsigned long code);

}  // namespace engine::host
