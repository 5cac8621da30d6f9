// UTF-8 paths (see path.h).
#include "io/path.h"

namespace engine {

std::filesystem::path PathOfUtf8(std::string_view path) {
  // The bytes are handed over as char8_t, so the library reads them as UTF-8 on every system.
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
  // The generic form uses forward slashes, so a\b on Windows comes back as a/b.
  const std::u8string text = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace engine
