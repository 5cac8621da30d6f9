// Why an opening or file-system call failed, in one line such as
// "cannot open 'ball.png' (No such file or directory)": the call itself
// answers null or false, and the reason waits here. Kept per thread, so that
// a loader on another thread neither sees nor spoils the main thread's.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// The reason the last failed call of this thread gave; empty after a call
// that succeeded.
std::string LastIOError();

// What the io functions use: clear it at the start of a call, note the
// reason of a failure ("cannot <what> '<path>' (<why>)").
void ClearIOError();
void NoteIOError(std::string_view what, std::string_view path, std::string_view why);
void NoteIOError(std::string_view what, std::string_view path, const std::error_code& why);
// Why opening a file just failed, from errno (set it to 0 before the open):
// an input/output error when the library left no number.
std::error_code ErrorOfFailedOpen();

}  // namespace engine
