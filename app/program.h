// The program as a whole: start-up of every layer in order, the top of the
// program that turns errors into exit codes, and the reset of every layer for
// tests. The one place that knows all layers.
#pragma once

#include <functional>

namespace engine {

// Runs a program: installs the crash reporter, records the process values
// (display/app_values.h; the working directory becomes the program's
// folder), starts every layer once in order, runs `main`, and ends: exit
// handlers run newest first; the result is 0 after a normal end or
// EndProgram, -1 after an uncaught RuntimeError (its message written to
// standard error), 128 + n after signal n asked the program to stop. A crash
// is reported by name (host/process.h) and ends the process with a failure
// status.
int RunProgram(int argc, char** argv, const std::function<void()>& main);

// What RunProgram does after the process values: starts every layer, runs
// `main`, runs the exit handlers, and returns the exit code as RunProgram
// does. For runs inside a process that has its own entry (scripted runs,
// tests), on the host installed before.
int RunModules(const std::function<void()>& main);

// Starts every layer once, in order (RunProgram does it; tests may too).
void InitModules();

// Puts every layer's state back to its start (tests).
void ResetModulesForTests();

}  // namespace engine
