/*
 * Allocates memory for decoders with each block's size stored in a header just before it. While a
 * Budget is alive on the calling thread, every allocation and growth is charged against a byte
 * allowance and every release or shrink refunds it; a request larger than what is left returns
 * null and marks the budget exceeded. Blocks come zero-filled, and growth zeroes the new bytes.
 */
#include "base/decoder_memory.h"

#include <cstdlib>
#include <cstring>

namespace engine::decoder_memory {
namespace {

struct State {
  bool active = false;
  int64_t left = 0;
  bool exceeded = false;
};
// Per thread, so decoders on different threads keep separate budgets.
thread_local State budget;

// Each block starts with its size, so that freeing it gives it back.
constexpr size_t kHead = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                    : sizeof(size_t);

bool Take(size_t size) {
  if (!budget.active) return true;
  // Compared as unsigned, so a size above the int64 range fails rather than wrapping.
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

}  // namespace

// Large blocks come zeroed from the system at no cost.
void* Allocate(size_t size) {
  // Refuses sizes where adding the header would overflow.
  if (size > SIZE_MAX - kHead || !Take(size)) return nullptr;
  auto* raw = static_cast<char*>(std::calloc(1, size + kHead));
  if (!raw) {
    // Refunds the charge when the system has no memory.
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
  if (size > SIZE_MAX - kHead) return nullptr;
  // Only growth is charged; the charge is refunded below if realloc fails.
  if (size > old && !Take(size - old)) return nullptr;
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

Budget::Budget(int64_t bytes) { budget = {true, bytes, false}; }
// Turns accounting off for the thread rather than restoring an outer budget.
Budget::~Budget() { budget = {}; }
bool Budget::Exceeded() const { return budget.exceeded; }

}  // namespace engine::decoder_memory
