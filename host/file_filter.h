// The file chooser's filter as programs write it, "Pictures:png,jpg;Text:txt",
// taken apart for the desktop's choosers (zenity, kdialog, Windows' dialog).
#pragma once

#include <string>
#include <vector>

namespace engine::host {

struct FileFilterGroup {
  std::string name;                     // "Pictures"
  std::vector<std::string> extensions;  // "png", "jpg" ("*" for every file)
};

// Groups separated by ';', each "Name:ext,ext". A group without a name is
// named by its extensions; "*.png" and ".png" read as "png"; blanks around
// the parts are dropped, and so are empty groups and extensions.
std::vector<FileFilterGroup> ParseFileFilter(const std::string& filter);

// "*.png *.jpg": the patterns of a group, separated by `separator`.
std::string FilterPatterns(const FileFilterGroup& group, const std::string& separator);

}  // namespace engine::host
