// The program's process-wide values.
#include "display/app_values.h"

namespace engine {
namespace {

// The title has its default until SetAppTitle. The other fields stay empty until RecordAppValues.
struct AppValues {
  std::string title = "Ombrix Application";
  std::string appDir;
  std::string appFile;
  std::string launchDir;
  std::vector<std::string> args;
};

// The getters return references into this single object; the references stay valid, but they show
// any later change.
AppValues& Values() {
  static AppValues values;
  return values;
}

}  // namespace

const std::string& AppTitle() { return Values().title; }
void SetAppTitle(const std::string& title) { Values().title = title; }
const std::string& AppDir() { return Values().appDir; }
const std::string& AppFile() { return Values().appFile; }
const std::string& LaunchDir() { return Values().launchDir; }
const std::vector<std::string>& AppArgs() { return Values().args; }

void RecordAppValues(const std::string& launchDir, const std::string& appFile,
                     std::vector<std::string> args) {
  AppValues& values = Values();
  values.launchDir = launchDir;
  values.appFile = appFile;
  // The directory is derived from appFile each time values are recorded, so AppDir follows
  // AppFile.
  values.appDir = ApplicationDirectoryOf(appFile);
  values.args = std::move(args);
}

std::string ApplicationDirectoryOf(const std::string& executablePath) {
  // Only '/' counts as a separator; a path written with backslashes alone has no slash and gives
  // "".
  const auto slash = executablePath.rfind('/');
  if (slash == std::string::npos) return "";
  // A root keeps its slash: "C:/x" gives "C:/", and "/x" gives "/".
  if (slash == 0) return "/";
  // For a drive root, "C:/x" has its slash at 2 after ':', giving substr(0, 3) = "C:/". Otherwise
  // "/a/b" gives "/a".
  if (executablePath[slash - 1] == ':') return executablePath.substr(0, slash + 1);
  return executablePath.substr(0, slash);
}

// Assigning a fresh AppValues puts back the default title as well as emptying the rest.
void ResetAppValuesForTests() { Values() = AppValues(); }

}  // namespace engine
