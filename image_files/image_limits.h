// The most an image file may ask of the program. A file that declares more
// is refused before anything is decoded, so that a damaged or hostile file
// (a few bytes that claim a gigapixel, a compressed stream that inflates
// without end) costs a reason, never the program's memory.
#pragma once

#include <cstdint>

namespace engine {

// Width and height each.
inline constexpr int64_t kMaxImageSide = 16384;
// The decoded image at four bytes a pixel: 64 megapixels.
inline constexpr int64_t kMaxImageBytes = int64_t{256} << 20;
// The file itself.
inline constexpr int64_t kMaxImageFileBytes = int64_t{256} << 20;

// What a decoder may hold at once while it decodes an image of `pixels`
// pixels from `fileBytes` bytes: its output, its planes and coefficients
// (a progressive JPEG keeps two bytes per sample of every component), and
// the inflated rows of a PNG, with room to spare; never more than this.
inline int64_t DecoderMemoryBudget(int64_t pixels, int64_t fileBytes) {
  return 24 * pixels + 2 * fileBytes + (int64_t{16} << 20);
}

// The reasons every decoder gives for a file cut short and for a file that
// asks more memory than the budget above.
inline constexpr const char* kFileEndsEarly = "the file ends early";
inline constexpr const char* kNeedsTooMuchMemory =
    "needs more memory than an image of its size may take";

}  // namespace engine
