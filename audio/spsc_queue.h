// A queue of fixed size between exactly two threads, one that puts items in
// and one that takes them out, with no lock: each side owns its own index
// and publishes it to the other with release order, so neither side ever
// waits for the other or allocates. The sound mixer's commands cross from
// the main thread to the audio thread this way.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace engine::audio {

template <class Item, std::size_t Capacity>
class SpscQueue {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0,
                "the capacity is a power of two, so that indices wrap by masking");

public:
  // The putting side. False when the queue is full (the item stays with the
  // caller).
  bool Push(const Item& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    items_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // The taking side. False when the queue is empty.
  bool Pop(Item& item) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    item = items_[head & (Capacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

private:
  std::array<Item, Capacity> items_{};
  // Apart, so that the two threads do not share a cache line for them.
  alignas(64) std::atomic<std::size_t> head_{0};  // next to take; the taker's
  alignas(64) std::atomic<std::size_t> tail_{0};  // next to fill; the putter's
};

}  // namespace engine::audio
