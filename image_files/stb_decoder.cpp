// The one place the stb_image library is compiled (see stb_decoder.h), for
// BMP and TGA only. It is third-party C, built without our warnings.
#include "image_files/stb_decoder.h"

#include <algorithm>
#include <cstring>

#include "base/decoder_memory.h"
#include "image_files/image_limits.h"

#define STBI_MALLOC(size) engine::decoder_memory::Allocate(size)
#define STBI_REALLOC(block, size) engine::decoder_memory::Reallocate(block, size)
#define STBI_FREE(block) engine::decoder_memory::Release(block)
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == engine::kMaxImageSide);

namespace engine::stb {
namespace {

// The file, handed to the library in pieces, noting when it asks for bytes
// that are not there.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool wantedMore = false;
};

int ReadBytes(void* user, char* out, int count) {
  auto& r = *static_cast<Reader*>(user);
  const size_t left = r.size - r.pos;
  if (left == 0) {
    r.wantedMore = true;
    return 0;
  }
  const size_t n = count < 0 ? 0 : std::min(left, static_cast<size_t>(count));
  std::memcpy(out, r.data + r.pos, n);
  r.pos += n;
  return static_cast<int>(n);
}

void SkipBytes(void* user, int count) {
  auto& r = *static_cast<Reader*>(user);
  if (count < 0) count = 0;
  const size_t left = r.size - r.pos;
  if (static_cast<size_t>(count) > left) r.wantedMore = true;
  r.pos += std::min(left, static_cast<size_t>(count));
}

int AtEnd(void* user) {
  auto& r = *static_cast<Reader*>(user);
  return r.pos >= r.size;
}

constexpr stbi_io_callbacks kCallbacks = {ReadBytes, SkipBytes, AtEnd};

const char* LibraryReason() {
  const char* why = stbi_failure_reason();
  return why ? why : "cannot be decoded";
}

}  // namespace

bool ReadHeader(Format format, const uint8_t* data, size_t size, Header& header,
                std::string& reason) {
  // The format's own reader (the library's general one tries every format,
  // and tells only why the last one failed).
  Reader reader{data, size};
  stbi__context context;
  stbi__start_callbacks(&context, const_cast<stbi_io_callbacks*>(&kCallbacks), &reader);
  int (*info)(stbi__context*, int*, int*, int*) = nullptr;
  switch (format) {
    case Format::BMP: info = stbi__bmp_info; break;
    case Format::TGA: info = stbi__tga_info; break;
  }
  if (!info(&context, &header.width, &header.height, &header.channels)) {
    reason = reader.wantedMore ? kFileEndsEarly : LibraryReason();
    return false;
  }
  return true;
}

void FreePixels::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

Pixels Decode(const uint8_t* data, size_t size, int channels, int64_t memoryBudget,
              std::string& reason) {
  Reader reader{data, size};
  decoder_memory::Budget budget(memoryBudget);
  int width = 0, height = 0, inFile = 0;
  Pixels pixels(stbi_load_from_callbacks(&kCallbacks, &reader, &width, &height, &inFile, channels));
  if (reader.wantedMore) {
    reason = kFileEndsEarly;
    return nullptr;
  }
  if (!pixels) {
    reason = budget.Exceeded() ? kNeedsTooMuchMemory : LibraryReason();
    return nullptr;
  }
  return pixels;
}

}  // namespace engine::stb
