// The native Windows host: Win32 windows and messages, WGL contexts, the
// multimedia timer, and the reporter for platform exceptions nothing handles.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace engine::host {

std::unique_ptr<Host> MakeWin32Host();

// Installs the process' unhandled-exception reporter: it shows the
// exception's name in a message box titled "Windows exception", runs the
// program-exit handlers and ends the process with the exception code as its
// exit code (never 0: a crash must not read as success).
void InstallExceptionReporter();

// The process' paths in the forward-slash form the program uses: the full
// path of the program file, and the working directory.
std::string ExecutableFilePath();
std::string WorkingDirectory();

// The platform's name for an exception code ("EXCEPTION_ACCESS_VIOLATION",
// ...), or "EXCEPTION_UNKNOWN".
std::string ExceptionName(unsigned long code);

}  // namespace engine::host
