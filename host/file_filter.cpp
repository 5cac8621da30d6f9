// Taking the file chooser's filter apart (see file_filter.h).
#include "host/file_filter.h"

#include <algorithm>

namespace engine::host {
namespace {

// Blanks are spaces and tabs only; an empty or all-blank text gives "".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  // As getline splits: "a;;b;" gives "a", "", "b".
  std::vector<std::string> parts;
  // After a trailing separator, start equals the size and the loop ends, so no empty last part is
  // added; an empty text gives no parts.
  for (size_t start = 0; start < text.size();) {
    // The npos of a missing separator is clamped to the size, so the last part runs to the end of
    // the text.
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(Trimmed(text.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<FileFilterGroup> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilterGroup> groups;
  for (const std::string& text : Split(filter, ';')) {
    FileFilterGroup group;
    const size_t colon = text.find(':');
    // Without a colon the whole group is its list: "png,jpg" is read as extensions, not as a name.
    const std::string list = colon == std::string::npos ? text : text.substr(colon + 1);
    for (std::string extension : Split(list, ',')) {
      // Both "*.png" and ".png" become "png"; a lone "*" is kept, while "*." and "." become empty
      // and are dropped below.
      if (extension.rfind("*.", 0) == 0)
        extension.erase(0, 2);
      else if (extension.rfind('.', 0) == 0)
        extension.erase(0, 1);
      if (!extension.empty()) group.extensions.push_back(extension);
    }
    if (group.extensions.empty()) continue;
    group.name = colon == std::string::npos ? "" : Trimmed(text.substr(0, colon));
    // A missing or all-blank name becomes the patterns, so "png,jpg" is named "*.png *.jpg".
    if (group.name.empty()) group.name = FilterPatterns(group, " ");
    groups.push_back(std::move(group));
  }
  return groups;
}

std::string FilterPatterns(const FileFilterGroup& group, const std::string& separator) {
  std::string patterns;
  for (const std::string& extension : group.extensions) {
    if (!patterns.empty()) patterns += separator;
    patterns += extension == "*" ? "*" : "*." + extension;
  }
  return patterns;
}

}  // namespace engine::host
