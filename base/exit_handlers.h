// Program-exit handlers: run once, most recently registered first.
#pragma once

#include <functional>

namespace engine {

void AddExitHandler(std::function<void()> handler);

// Runs every registered handler, newest first, and forgets them. A handler
// registered while they run is run too. Safe to call more than once.
void RunExitHandlers();

// Forgets the handlers without running them (for tests that reset state).
void ClearExitHandlers();

}  // namespace engine
