// Paths as the engine takes them (UTF-8 strings, forward or back slashes)
// and as the C++ library takes them, both ways. A std::string is read in the
// system's code page on Windows; these conversions keep every character.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

std::filesystem::path PathOfUtf8(std::string_view path);
std::string Utf8OfPath(const std::filesystem::path& path);

}  // namespace engine
