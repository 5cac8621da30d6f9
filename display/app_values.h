// The program's process-wide values: its title, its file and folder, the
// folder it was started from and its arguments. Start-up (app/program.h)
// records them; the display uses the title for its windows.
#pragma once

#include <string>
#include <vector>

namespace engine {

const std::string& AppTitle();  // "Ombrix Application"
void SetAppTitle(const std::string& title);
const std::string& AppDir();
const std::string& AppFile();
const std::string& LaunchDir();
const std::vector<std::string>& AppArgs();

// Records the values of a starting program: the folder it was started from,
// its file (the application directory follows from it) and its arguments.
void RecordAppValues(const std::string& launchDir, const std::string& appFile,
                     std::vector<std::string> args);

// The application directory of an executable path: up to its last slash
// (exclusive), keeping the slash of a root ("C:/x" gives "C:/", "/x" gives
// "/"); empty without a slash.
std::string ApplicationDirectoryOf(const std::string& executablePath);

// Puts the values back to those of a program that has not started (tests).
void ResetAppValuesForTests();

}  // namespace engine
