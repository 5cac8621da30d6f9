// The memory of the decoder libraries (of pictures and sounds), counted
// against a budget for the file being decoded (for a picture, see
// DecoderMemoryBudget): a damaged or hostile file that makes a decoder ask
// for more fails with a reason instead of taking the program's memory. Blocks come zeroed: a
// damaged file can make a decoder read a table it never filled, and zeros there end the decode with
// an error where leftover memory could send it anywhere.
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
