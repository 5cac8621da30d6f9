// The reason of the last failed io call, per thread (see io_error.h).
#include "io/io_error.h"

#include <cerrno>

namespace engine {
namespace {
thread_local std::string lastError;
}  // namespace

std::string LastIOError() { return lastError; }

void ClearIOError() { lastError.clear(); }

void NoteIOError(std::string_view what, std::string_view path, std::string_view why) {
  lastError = "cannot ";
  lastError.append(what).append(" '").append(path).append("' (").append(why).append(")");
}

void NoteIOError(std::string_view what, std::string_view path, const std::error_code& why) {
  // The portable wording: Windows' own messages for its error numbers differ
  // from one language to the next, the C library's do not.
  const std::error_condition portable = why.default_error_condition();
  NoteIOError(what, path, portable.message());
}

std::error_code ErrorOfFailedOpen() {
  return {errno ? errno : static_cast<int>(std::errc::io_error), std::generic_category()};
}

}  // namespace engine
