// TList: an ordered, doubly linked list of shared objects with a sentinel link.
//
// Enumeration rule: while a range-for walks the list, the element it has just
// handed out may be removed (by value, with Remove); the walk has already
// stepped to that element's successor and carries on from there, so every
// other element is still visited once and in order. No other change may be
// made to a list while it is walked.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

template <typename T>
class TList {
  struct Link {
    std::shared_ptr<T> value;
    Link* prev = nullptr;
    Link* next = nullptr;
  };

public:
  TList() { sentinel_.prev = sentinel_.next = &sentinel_; }
  ~TList() { Clear(); }
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  void AddLast(std::shared_ptr<T> value) {
    Link* link = new Link{std::move(value), sentinel_.prev, &sentinel_};
    sentinel_.prev->next = link;
    sentinel_.prev = link;
    ++count_;
  }

  // The last element, or null when the list is empty.
  std::shared_ptr<T> Last() const { return count_ ? sentinel_.prev->value : nullptr; }
  std::shared_ptr<T> First() const { return count_ ? sentinel_.next->value : nullptr; }

  int Count() const { return count_; }

  // The element at a 0-based index, or null when the index is out of range.
  std::shared_ptr<T> ValueAtIndex(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    const Link* link = sentinel_.next;
    while (index-- > 0) link = link->next;
    return link->value;
  }

  // Unlinks the first element that is `value`; reports whether one was found.
  bool Remove(const std::shared_ptr<T>& value) {
    for (Link* link = sentinel_.next; link != &sentinel_; link = link->next) {
      if (link->value == value) {
        Unlink(link);
        return true;
      }
    }
    return false;
  }

  void Clear() {
    while (sentinel_.next != &sentinel_) Unlink(sentinel_.next);
  }

  // Holds the element it hands out and already knows that element's
  // successor, so the caller may remove what it was given.
  class Iterator {
  public:
    Iterator(Link* link, const Link* end) : end_(end) { Load(link); }
    const std::shared_ptr<T>& operator*() const { return value_; }
    Iterator& operator++() {
      Load(next_);
      return *this;
    }
    bool operator!=(const Iterator& other) const { return done_ != other.done_; }

  private:
    void Load(Link* link) {
      done_ = link == end_;
      if (done_) {
        value_ = nullptr;
        next_ = nullptr;
      } else {
        value_ = link->value;
        next_ = link->next;
      }
    }
    const Link* end_;
    std::shared_ptr<T> value_;
    Link* next_ = nullptr;
    bool done_ = true;
  };

  Iterator begin() { return Iterator(sentinel_.next, &sentinel_); }
  Iterator end() { return Iterator(&sentinel_, &sentinel_); }

private:
  void Unlink(Link* link) {
    link->prev->next = link->next;
    link->next->prev = link->prev;
    --count_;
    delete link;
  }

  Link sentinel_;
  int count_ = 0;
};

}  // namespace engine
