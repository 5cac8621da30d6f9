// The screen a Lua game's error shows: its message and traceback over the
// game's display, until the player ends the program or reloads the game.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TErrorScreenChoice { Quit, Reload };

// Shows the screen until Escape or the close button (Quit), or R, F5 or
// `changed` answering true (Reload).
TErrorScreenChoice ShowErrorScreen(const std::string& message, const std::string& traceback,
                                   const std::function<bool()>& changed);

// The screen's text laid out in lines of at most `columns` characters:
// the heading, the message, the traceback and the keys (tests).
std::vector<std::string> ErrorScreenLines(const std::string& message, const std::string& traceback,
                                          int columns);

}  // namespace engine
