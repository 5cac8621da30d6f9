// Hook chains: 256 priority-ordered lists of functions that an object is run
// through. Events (EmitEventHook), the flip notification (FlipHook) and any
// user chain are hook chains.
#pragma once

#include "base/object.h"

namespace engine {

using HookFunction = ObjectRef (*)(int id, const ObjectRef& data, const ObjectRef& context);

constexpr int kHookChainCount = 256;

// The next free hook id (0, 1, 2, ...); raises "Too many hook ids" at 256.
int AllocateHookId();
// Inserts after the last function whose priority is >= priority.
void AddHookFunction(int id, HookFunction func, const ObjectRef& context, int priority);
// Unlinks the first function whose func and context both match.
void RemoveHookFunction(int id, HookFunction func, const ObjectRef& context);
// Runs data through the chain: data := func(id, data, context) for each.
ObjectRef RunHookChain(int id, ObjectRef data);

// Empties every chain and restarts hook ids at 0 (tests).
void ResetHooksForTests();

}  // namespace engine
