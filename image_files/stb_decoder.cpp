// The one place the stb_image library is compiled (see stb_decoder.h). It is
// third-party C, built without our warnings.
#include "image_files/stb_decoder.h"

#include <cstdlib>
#include <cstring>

#include "image_files/image_limits.h"

namespace engine::stb {
namespace {

// --- memory, counted against the budget of the image being decoded ------------

struct Budget {
  bool active = false;
  int64_t left = 0;
  bool exceeded = false;
};
thread_local Budget budget;

// Each block starts with its size, so that freeing it gives it back.
constexpr size_t kHead = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                    : sizeof(size_t);

bool Take(size_t size) {
  if (!budget.active) return true;
  if (static_cast<uint64_t>(size) > static_cast<uint64_t>(budget.left)) {
    budget.exceeded = true;
    return false;
  }
  budget.left -= static_cast<int64_t>(size);
  return true;
}

void Give(size_t size) {
  if (budget.active) budget.left += static_cast<int64_t>(size);
}

size_t SizeOf(void* block) {
  size_t size;
  std::memcpy(&size, static_cast<char*>(block) - kHead, sizeof size);
  return size;
}

// Blocks come zeroed: a damaged file can make the decoder read a table it
// never filled (a JPEG scan that names a Huffman table no segment defined),
// and zeros there end the decode with an error where leftover memory would
// send it far outside the table. Large blocks come zeroed from the system
// at no cost.
void* Allocate(size_t size) {
  if (size > SIZE_MAX - kHead || !Take(size)) return nullptr;
  auto* raw = static_cast<char*>(std::calloc(1, size + kHead));
  if (!raw) {
    Give(size);
    return nullptr;
  }
  std::memcpy(raw, &size, sizeof size);
  return raw + kHead;
}

void Release(void* block) {
  if (!block) return;
  Give(SizeOf(block));
  std::free(static_cast<char*>(block) - kHead);
}

void* Reallocate(void* block, size_t size) {
  if (!block) return Allocate(size);
  const size_t old = SizeOf(block);
  if (size > old && !Take(size - old)) return nullptr;
  if (size > SIZE_MAX - kHead) return nullptr;
  auto* raw = static_cast<char*>(std::realloc(static_cast<char*>(block) - kHead, size + kHead));
  if (!raw) {
    if (size > old) Give(size - old);
    return nullptr;
  }
  if (size < old) Give(old - size);
  if (size > old) std::memset(raw + kHead + old, 0, size - old);
  std::memcpy(raw, &size, sizeof size);
  return raw + kHead;
}

}  // namespace
}  // namespace engine::stb

#define STBI_MALLOC(size) engine::stb::Allocate(size)
#define STBI_REALLOC(block, size) engine::stb::Reallocate(block, size)
#define STBI_FREE(block) engine::stb::Release(block)
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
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
    case Format::PNG: info = stbi__png_info; break;
    case Format::JPEG: info = stbi__jpeg_info; break;
    case Format::BMP: info = stbi__bmp_info; break;
    case Format::TGA: info = stbi__tga_info; break;
  }
  if (!info(&context, &header.width, &header.height, &header.channels)) {
    reason = reader.wantedMore ? "the file ends early" : LibraryReason();
    return false;
  }
  return true;
}

void FreePixels::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

Pixels Decode(const uint8_t* data, size_t size, int channels, int64_t memoryBudget,
              std::string& reason) {
  Reader reader{data, size};
  budget = {true, memoryBudget, false};
  int width = 0, height = 0, inFile = 0;
  Pixels pixels(stbi_load_from_callbacks(&kCallbacks, &reader, &width, &height, &inFile, channels));
  const Budget spent = budget;
  budget = {};
  if (reader.wantedMore) {
    reason = "the file ends early";
    return nullptr;
  }
  if (!pixels) {
    reason =
        spent.exceeded ? "needs more memory than an image of its size may take" : LibraryReason();
    return nullptr;
  }
  return pixels;
}

}  // namespace engine::stb
