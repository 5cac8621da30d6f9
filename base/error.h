// The one runtime error type: an exception carrying its message.
//
// An error that nothing catches reaches the program's top (app/program.h),
// which writes the message to standard error and exits with code -1.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class RuntimeError : public std::runtime_error {
public:
  explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by EndProgram and caught by the program's top, so that the stack
// unwinds and the exit handlers run before the process ends with `code`.
struct ProgramEnd {
  int code = 0;
};

// Ends the program with exit code 0 after the exit handlers have run.
[[noreturn]] inline void EndProgram() { throw ProgramEnd{0}; }

}  // namespace engine
