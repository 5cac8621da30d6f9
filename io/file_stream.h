// Streams over files. Paths are UTF-8, with forward or back slashes. A file
// that cannot be opened gives null, and LastIOError() says why.
#pragma once

#include <string>

#include "io/stream.h"

namespace engine {

// An existing file, for reading.
StreamRef ReadFile(const std::string& path);
// A new file, or an existing one emptied first, for writing.
StreamRef WriteFile(const std::string& path);
// An existing file, for reading and writing from its start.
StreamRef OpenFile(const std::string& path);

}  // namespace engine
