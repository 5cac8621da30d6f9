// The desktop's own programs on Linux: a file chooser (zenity, else kdialog,
// whichever is installed) and the handler of addresses (xdg-open). They run
// as child processes with their arguments passed as they are, never through
// a shell.
#pragma once

#include <string>

#include "host/host.h"

namespace engine::host {

// Runs the chooser and waits for it; the chosen path, or "" when no chooser
// is installed, it fails, or the user cancels.
std::string ChoosePathWithDesktopTool(const PathRequest& request);

// Starts xdg-open with the address and does not wait for it; false when it
// cannot start, and for an empty address or one that would read as an
// option (a leading '-').
bool OpenAddressWithDesktopTool(const std::string& url);

}  // namespace engine::host
