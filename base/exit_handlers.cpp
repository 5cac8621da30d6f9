// Program-exit handlers, kept as a stack.
#include "base/exit_handlers.h"

#include <vector>

namespace engine {
namespace {
// A function-local static, so the vector exists on first use regardless of the order in which
// static initialisers of other files run.
std::vector<std::function<void()>>& Handlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}
}  // namespace

void AddExitHandler(std::function<void()> handler) { Handlers().push_back(std::move(handler)); }

void RunExitHandlers() {
  auto& handlers = Handlers();
  while (!handlers.empty()) {
    // The handler is moved out and popped before it is called, so one that registers another
    // pushes onto a settled vector, and the newcomer runs next.
    auto handler = std::move(handlers.back());
    handlers.pop_back();
    handler();
  }
}

void ClearExitHandlers() { Handlers().clear(); }

}  // namespace engine
