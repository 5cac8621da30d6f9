// The file chooser's filter taken apart for the desktops' choosers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/file_filter.h"

namespace engine::host {
namespace {

TEST(FileFilter, GroupsNamesAndExtensions) {
  struct Case {
    const char* filter;
    std::vector<std::string> groups;  // "name=patterns"
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Pictures:png,jpg;Text:txt", {"Pictures=*.png *.jpg", "Text=*.txt"}},
      {" Pictures : *.png , .jpg ; ", {"Pictures=*.png *.jpg"}},
      {"png,bmp", {"*.png *.bmp=*.png *.bmp"}},  // no name: named by its patterns
      {"All files:*", {"All files=*"}},
      {"Empty:;:;Saves:sav,,", {"Saves=*.sav"}},  // groups and extensions with nothing dropped
      {"Level files:lvl;Level files:lvl", {"Level files=*.lvl", "Level files=*.lvl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::vector<std::string> got;
    for (const FileFilterGroup& g : ParseFileFilter(c.filter))
      got.push_back(g.name + "=" + FilterPatterns(g, " "));
    EXPECT_EQ(got, c.groups);
  }
  EXPECT_EQ(FilterPatterns(ParseFileFilter("P:png,jpg")[0], ";"), "*.png;*.jpg");
}

}  // namespace
}  // namespace engine::host
