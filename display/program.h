// Program start-up and shutdown: the process-wide values, the module start-up
// order, and the top of the program that turns errors into exit codes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Runs a program: sets the process values (working directory becomes the
// program's folder), starts every module once in order, runs `main`, and ends:
// exit handlers run newest first; the result is 0 after a normal end or
// EndProgram, -1 after an uncaught RuntimeError (its message written to
// standard error), 128 + n after signal n asked the program to stop. A fatal
// signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE) is reported by name on standard
// error and ends the process with that signal, a failure status.
int RunProgram(int argc, char** argv, const std::function<void()>& main);

// Starts every module once, in order (RunProgram does it; tests may too).
void InitModules();

const std::string& AppTitle();           // "Ombrix Application"
void SetAppTitle(const std::string& title);
const std::string& AppDir();
const std::string& AppFile();
const std::string& LaunchDir();
const std::vector<std::string>& AppArgs();

// The application directory of an executable path: up to its last slash
// (exclusive), keeping the slash of a root ("C:/x" gives "C:/", "/x" gives
// "/"); empty without a slash.
std::string ApplicationDirectoryOf(const std::string& executablePath);

// Puts every module's state back to its start (tests).
void ResetModulesForTests();

}  // namespace engine
