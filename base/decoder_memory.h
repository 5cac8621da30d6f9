// The memory of the picture decoder libraries that take their allocator
// from us, libpng (image_files/png_decoder.cpp) and stb_image for BMP and
// TGA (image_files/stb_decoder.cpp), counted against a budget for the file
// being decoded (DecoderMemoryBudget, image_files/image_limits.h): a damaged
// or hostile file that makes a decoder ask for more fails with a reason
// instead of taking the program's memory. (libjpeg-turbo keeps to the same
// budget through its own memory limit; the sound decoders use none of this.)
// Blocks come zeroed: a damaged file can make a decoder read a table it never
// filled, and zeros there end the decode with an error where leftover memory
// could send it anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::decoder_memory {

void* Allocate(size_t size);
void* Reallocate(void* block, size_t size);
void Release(void* block);

// While one lives, this thread's decoder allocations count against `bytes`.
class Budget {
public:
  explicit Budget(int64_t bytes);
  ~Budget();
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;
  // Whether an allocation was refused for want of budget.
  bool Exceeded() const;
};

}  // namespace engine::decoder_memory
