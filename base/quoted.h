// Echoing what a user gave us back in an error message, safely: a token from
// a file or the command line may be megabytes long or hold control bytes, so
// a message shows at most its first 40 bytes, each byte that is not printable
// ASCII written as \xNN, and "..." where the rest was left out.
#pragma once

#include <string>
#include <string_view>

namespace engine {

inline std::string Quoted(std::string_view token, std::size_t limit = 40) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  const std::size_t shown = token.size() < limit ? token.size() : limit;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(token[i]);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      out += char(byte);
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  if (shown < token.size()) out += "...";
  return out + "'";
}

}  // namespace engine
