// The process the program runs in, as each platform provides it: the crash
// reporter, the program's paths, the working directory and the platform's
// own host. One implementation per platform (host/posix beside the SDL host,
// host/win32, host/web), picked by the build.
#pragma once

#include <memory>
#include <string>

namespace engine::host {

class Host;

// Installs the report of a crash (invalid memory access, illegal instruction,
// arithmetic fault, ...): the crash is named on standard error (POSIX) or in
// a message box (Windows), and the process ends with a failure status, never
// one that reads as success.
void InstallCrashReporter();

// Sets the C library's allocator for a program that draws frame after frame:
// on glibc, memory freed stays the process's (up to 64 MiB at the heap's
// top, and blocks up to 32 MiB come from the heap), so that a frame does not
// map fresh pages, which the kernel zeroes, for what the last frame freed.
// Mesa's software renderer frees and allocates its scene's memory every
// frame. Elsewhere it does nothing.
void TuneAllocator();

// The full path of the program file, with forward slashes; empty when the
// platform cannot tell.
std::string ExecutableFilePath();

// The working directory, with forward slashes; empty when it cannot be read.
std::string WorkingDirectory();
// False when the directory cannot be entered (the working directory stays).
bool ChangeWorkingDirectory(const std::string& path);

// The host a program gets when nobody installed another: the SDL host, the
// Win32 host in the Windows build, or the web host in a page.
std::unique_ptr<Host> MakeDefaultHost();

}  // namespace engine::host
