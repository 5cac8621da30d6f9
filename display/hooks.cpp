// The 256 hook chains and the hook-id counter.
//
// A chain is a singly linked list of THook nodes ordered by falling priority.
// Nodes are shared, and an unlinked node keeps its successor link, so a chain
// may change while it runs: a function may remove itself or any other node.
// A removed node that has not run yet is skipped; a node added during the run
// runs if it lands after the node being run.
#include "display/hooks.h"

#include <memory>

#include "base/error.h"

namespace engine {
namespace {

struct THook {
  std::shared_ptr<THook> succ;
  int priority = 0;
  HookFunction func = nullptr;
  ObjectRef context;
  bool removed = false;
};

struct HookState {
  std::shared_ptr<THook> heads[kHookChainCount];
  int nextId = 0;
};

HookState& Hooks() {
  static HookState state;
  return state;
}

bool ValidId(int id) { return id >= 0 && id < kHookChainCount; }

}  // namespace

int AllocateHookId() {
  HookState& hooks = Hooks();
  if (hooks.nextId >= kHookChainCount) throw RuntimeError("Too many hook ids");
  return hooks.nextId++;
}

void AddHookFunction(int id, HookFunction func, const ObjectRef& context, int priority) {
  if (!ValidId(id)) return;
  auto node = std::make_shared<THook>();
  node->priority = priority;
  node->func = func;
  node->context = context;

  // Find the last node whose priority is >= priority; insert after it.
  std::shared_ptr<THook>* link = &Hooks().heads[id];
  while (*link && (*link)->priority >= priority) link = &(*link)->succ;
  node->succ = *link;
  *link = node;
}

void RemoveHookFunction(int id, HookFunction func, const ObjectRef& context) {
  if (!ValidId(id)) return;
  std::shared_ptr<THook>* link = &Hooks().heads[id];
  while (*link) {
    THook& node = **link;
    if (node.func == func && node.context == context) {
      node.removed = true;
      // The node keeps its succ: a run standing on it carries on from there.
      *link = node.succ;
      return;
    }
    link = &node.succ;
  }
}

ObjectRef RunHookChain(int id, ObjectRef data) {
  if (!ValidId(id)) return data;
  // Holding the node keeps it and its successor links alive while its
  // function runs, whatever the function does to the chain.
  std::shared_ptr<THook> node = Hooks().heads[id];
  while (node) {
    if (!node->removed) data = node->func(id, data, node->context);
    node = node->succ;
  }
  return data;
}

void ResetHooksForTests() {
  HookState& hooks = Hooks();
  for (auto& head : hooks.heads) {
    // Unlink node by node so that long chains do not recurse in destructors.
    while (head) {
      head->removed = true;
      head = std::shared_ptr<THook>(head->succ);
    }
  }
  hooks.nextId = 0;
}

}  // namespace engine
