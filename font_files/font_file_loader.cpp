/*
 * Reads the rest of a stream, or of a bank through a stream over it, from its current position and
 * hands the bytes to FreeType; a source that is neither, or too large a file, gives null, and a
 * file FreeType cannot open rewinds the stream and notes the reason, if any.
 */
#include "font_files/font_file_loader.h"

#include <vector>

#include "font_files/freetype_font.h"
#include "io/bank.h"
#include "io/stream.h"

namespace engine {

std::shared_ptr<TFont> TFontFileLoader::LoadFont(const ObjectRef& source, int size, int style) {
  StreamRef stream = std::dynamic_pointer_cast<TStream>(source);
  if (!stream) {
    if (auto bank = std::dynamic_pointer_cast<TBank>(source)) stream = CreateBankStream(bank);
  }
  if (!stream) return nullptr;
  const int64_t start = stream->Pos(), left = stream->Size() - start;
  if (left > kMaxFontFileBytes) {
    NoteFontLoadFailure("the file is larger than a font file may be");
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(left > 0 ? left : 0));
  // Read may return fewer bytes than asked, so the vector is cut to what actually came.
  bytes.resize(static_cast<size_t>(stream->Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  std::string reason;
  auto font = OpenFreeTypeFont(std::move(bytes), size, style, reason);
  if (!font) {
    // The stream is left where it was for the next loader.
    stream->Seek(start);
    if (!reason.empty()) NoteFontLoadFailure("font: " + reason);
  }
  return font;
}

}  // namespace engine
