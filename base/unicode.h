// Text between UTF-8 (the engine's strings, paths and files) and UTF-16 (the
// drawing layer's text, typed characters, UTF-16 files). A malformed
// sequence becomes U+FFFD, the replacement character, so that no input can
// make either conversion fail.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Characters beyond U+FFFF become surrogate pairs. Each malformed sequence
// (a cut-short or stray byte, an overlong form, an encoded surrogate, a value
// beyond U+10FFFF) gives one U+FFFD.
std::u16string Utf16OfUtf8(std::string_view text);

// A surrogate that is not part of a pair gives U+FFFD.
std::string Utf8OfUtf16(std::u16string_view text);

}  // namespace engine
