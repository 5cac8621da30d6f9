// Work done inside callbacks from system frames. Window procedures and hooks
// are called back by the system from inside PeekMessage, DispatchMessage,
// ShowWindow or DestroyWindow. No exception may unwind through those system
// frames, so the callbacks run what may throw (the display layer's handlers,
// posted calls) through a CallbackGuard: it catches, keeps the first error,
// and the call that entered the system rethrows it once the system has
// returned.
#pragma once

#include <exception>
#include <utility>

namespace engine::host {

class CallbackGuard {
public:
  // Runs `call` unless an error is already waiting to be rethrown; keeps the
  // first error it throws.
  template <typename Call>
  void Run(Call&& call) {
    if (first_) return;
    try {
      std::forward<Call>(call)();
    } catch (...) {
      first_ = std::current_exception();
    }
  }

  bool Pending() const { return first_ != nullptr; }

  // The error kept (null: none), forgotten here.
  std::exception_ptr Take() { return std::exchange(first_, nullptr); }

  // Rethrows the error kept, if any, once.
  void Rethrow() {
    if (std::exception_ptr error = Take()) std::rethrow_exception(error);
  }

private:
  std::exception_ptr first_;
};

}  // namespace engine::host
