// Hook chains: order by falling priority with equal priorities in insertion
// order, data threaded through the functions, removal by (function, context),
// ids outside the 256 chains, the 257th id, and changes made to a chain by its
// own functions while it runs.
#include "display/hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace engine {
namespace {

// The context names the node; running it appends the name to the trace.
class Tag : public TObject {
public:
  explicit Tag(std::string n) : name(std::move(n)) {}
  std::string name;
};

class Trace : public TObject {
public:
  std::vector<std::string> names;
};

std::vector<std::string> g_trace;
std::vector<std::function<void()>> g_actions;  // run once, by the next Record

ObjectRef Record(int id, const ObjectRef& data, const ObjectRef& context) {
  g_trace.push_back(std::static_pointer_cast<Tag>(context)->name);
  if (!g_actions.empty()) {
    auto action = std::move(g_actions.front());
    g_actions.erase(g_actions.begin());
    if (action) action();
  }
  return data;
}

// Replaces the data by a Trace that carries on the previous one.
ObjectRef Append(int id, const ObjectRef& data, const ObjectRef& context) {
  auto next = std::make_shared<Trace>();
  if (auto previous = std::dynamic_pointer_cast<Trace>(data)) next->names = previous->names;
  next->names.push_back(std::static_pointer_cast<Tag>(context)->name);
  return next;
}

class HooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetHooksForTests();
    g_trace.clear();
    g_actions.clear();
  }
  void TearDown() override { ResetHooksForTests(); }

  ObjectRef Add(int id, const std::string& name, int priority, HookFunction func = Record) {
    auto tag = std::make_shared<Tag>(name);
    AddHookFunction(id, func, tag, priority);
    return tag;
  }
};

TEST_F(HooksTest, RunsByFallingPriorityAndEqualPrioritiesInInsertionOrder) {
  const int id = AllocateHookId();
  Add(id, "a0", 0);
  Add(id, "b5", 5);
  Add(id, "c0", 0);
  Add(id, "d-3", -3);
  Add(id, "e5", 5);
  Add(id, "f0", 0);
  Add(id, "g9", 9);
  RunHookChain(id, nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"g9", "b5", "e5", "a0", "c0", "f0", "d-3"}));
}

TEST_F(HooksTest, DataPassesFromEachFunctionToTheNext) {
  const int id = AllocateHookId();
  Add(id, "x", 1, Append);
  Add(id, "y", 0, Append);
  auto result = std::dynamic_pointer_cast<Trace>(RunHookChain(id, nullptr));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->names, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(RunHookChain(AllocateHookId(), result), result);  // an empty chain
}

TEST_F(HooksTest, RemoveUnlinksTheFirstNodeMatchingFunctionAndContext) {
  const int id = AllocateHookId();
  auto shared = std::make_shared<Tag>("s");
  AddHookFunction(id, Record, shared, 0);
  AddHookFunction(id, Append, shared, 0);
  AddHookFunction(id, Record, shared, 0);
  auto other = Add(id, "o", 0);

  RemoveHookFunction(id, Record, std::make_shared<Tag>("s"));  // another context: nothing
  RemoveHookFunction(id, Record, shared);                      // the first of two
  RemoveHookFunction(id, Append, other);                       // function differs: nothing
  auto result = std::dynamic_pointer_cast<Trace>(RunHookChain(id, nullptr));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"s", "o"}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->names, (std::vector<std::string>{"s"}));
}

TEST_F(HooksTest, IdsOutsideTheChainsAreIgnored) {
  auto data = std::make_shared<Trace>();
  for (int id : {-1, 256, 100000}) {
    Add(id, "bad", 0);
    RemoveHookFunction(id, Record, nullptr);
    EXPECT_EQ(RunHookChain(id, data), data);
  }
  EXPECT_TRUE(g_trace.empty());
  EXPECT_EQ(AllocateHookId(), 0);  // none was used up
}

TEST_F(HooksTest, TheTwoHundredFiftySeventhIdIsRefused) {
  for (int expected = 0; expected < kHookChainCount; ++expected) {
    ASSERT_EQ(AllocateHookId(), expected);
  }
  try {
    AllocateHookId();
    FAIL() << "id 256 was handed out";
  } catch (const RuntimeError& error) {
    EXPECT_STREQ(error.what(), "Too many hook ids");
  }
  Add(255, "last", 0);  // the last chain works
  RunHookChain(255, nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"last"}));
}

TEST_F(HooksTest, FunctionsMayChangeTheChainWhileItRuns) {
  const int id = AllocateHookId();
  auto a = Add(id, "a", 5);
  auto b = Add(id, "b", 4);
  auto c = Add(id, "c", 3);
  auto d = Add(id, "d", 2);
  auto e = Add(id, "e", 1);
  // a: nothing. b: removes itself and the not yet run c. d: removes a (already
  // run) and adds f after e. e, f: nothing.
  g_actions = {
      nullptr,
      [&] {
        RemoveHookFunction(id, Record, b);
        RemoveHookFunction(id, Record, c);
      },
      [&] {
        RemoveHookFunction(id, Record, a);
        Add(id, "f", 0);
      },
  };
  RunHookChain(id, nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a", "b", "d", "e", "f"}));

  g_trace.clear();
  RunHookChain(id, nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"d", "e", "f"}));
}

TEST_F(HooksTest, AChainRunFromInsideItsOwnRunCarriesOn) {
  const int id = AllocateHookId();
  auto a = Add(id, "a", 1);
  Add(id, "b", 0);
  // a runs the chain again and removes itself inside the inner run.
  g_actions = {[&] { RunHookChain(id, nullptr); }, [&] { RemoveHookFunction(id, Record, a); }};
  RunHookChain(id, nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a", "a", "b", "b"}));
}

}  // namespace
}  // namespace engine
