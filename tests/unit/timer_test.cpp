// The frame timer in virtual time: the period rule, Wait blocking for a new
// message and reporting the ticks since the last Wait, stopped timers, the
// 16-entry table keeping running timers alive, the events a tick emits, and a
// timer stopped by a hook function while it fires.
#include "display/timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "app/program.h"
#include "display/clock.h"
#include "display/events.h"
#include "display/hooks.h"
#include "display/system.h"
#include "host/virtual/virtual_host.h"
#include "unit/fake_host.h"

namespace engine {
namespace {

std::vector<std::shared_ptr<TEvent>> g_ticks;
std::function<void(const std::shared_ptr<TEvent>&)> g_onTick;

ObjectRef RecordTicks(int, const ObjectRef& data, const ObjectRef&) {
  auto event = std::dynamic_pointer_cast<TEvent>(data);
  if (event) {
    g_ticks.push_back(event);
    if (g_onTick) g_onTick(event);
  }
  return data;
}

class TimerTest : public ::testing::Test {
protected:
  void SetUp() override { Start(host::MakeVirtualHost(0, {})); }
  void TearDown() override {
    g_onTick = nullptr;
    g_ticks.clear();
    ResetModulesForTests();
  }
  // Installs `host` (null: keeps the one installed) and starts the modules.
  void Start(std::unique_ptr<host::Host> host) {
    if (host) host::InstallHost(std::move(host));
    host_ = &host::TheHost();
    ResetModulesForTests();
    InitEventModule();
    InitSystemModule();
    AddHookFunction(EmitEventHook(), RecordTicks, nullptr, 0);
    g_ticks.clear();
    g_onTick = nullptr;
  }
  host::VirtualHost& Virtual() { return *static_cast<host::VirtualHost*>(host_); }

  host::Host* host_ = nullptr;
};

TEST_F(TimerTest, SixtyHertzTicksEverySixteenMilliseconds) {
  auto timer = StartTimer(60, nullptr);
  ASSERT_TRUE(timer);
  for (int frame = 1; frame <= 5; ++frame) {
    EXPECT_EQ(AwaitTimer(timer), 1);
    EXPECT_EQ(MilliClock(), 16 * frame);
  }
  EXPECT_EQ(TimerTickCount(timer), 5);
}

TEST_F(TimerTest, WaitBlocksForANewMessageAndReportsTicksSinceTheLastWait) {
  auto timer = StartTimer(60, nullptr);
  // Work shorter than a period: each wait returns 1 at the next tick.
  DelayMillis(5);
  EXPECT_EQ(AwaitTimer(timer), 1);
  EXPECT_EQ(MilliClock(), 16);

  // Work longer than two periods: the late ticks are counted together.
  DelayMillis(40);  // now 56: ticks at 32 and 48 are due
  EXPECT_EQ(AwaitTimer(timer), 2);
  EXPECT_EQ(MilliClock(), 56);

  // A tick already pumped in still makes Wait wait for a new message.
  DelayMillis(10);  // 66: the tick at 64 is due
  PollSystem();
  EXPECT_EQ(TimerTickCount(timer), 4);
  const auto waitsBefore = Virtual().Waits();
  EXPECT_EQ(AwaitTimer(timer), 2);  // the pending one and the one at 80
  EXPECT_EQ(MilliClock(), 80);
  EXPECT_EQ(Virtual().Waits() - waitsBefore, 1);
}

TEST_F(TimerTest, WaitCountsAcrossTheWrapOfTheTickCount) {
  auto timer = StartTimer(60, nullptr);
  // After 2^31 ticks (a year and more at 60 Hz) both counts stand at the
  // lowest int; the next ticks still count one each.
  timer->_ticks = timer->_wticks = INT_MIN;
  EXPECT_EQ(AwaitTimer(timer), 1);
  DelayMillis(40);
  EXPECT_EQ(AwaitTimer(timer), 2);
  EXPECT_EQ(TimerTickCount(timer), INT_MIN + 3);
}

TEST_F(TimerTest, StoppedTimerKeepsItsCountAndNeverBlocks) {
  auto timer = StartTimer(50, nullptr);  // 20 ms
  AwaitTimer(timer);
  AwaitTimer(timer);
  const int id = timer->_handle;
  EXPECT_EQ(HaltTimer(timer), 0);
  EXPECT_EQ(timer->_handle, 0);
  EXPECT_EQ(RunningTimerCount(), 0);

  const auto waitsBefore = Virtual().Waits();
  EXPECT_EQ(AwaitTimer(timer), 0);
  EXPECT_EQ(Virtual().Waits(), waitsBefore);
  EXPECT_EQ(TimerTickCount(timer), 2);

  // A tick posted before the stop and delivered after it is ignored.
  DeliverTimerTick(timer.get(), id);
  EXPECT_EQ(TimerTickCount(timer), 2);
  timer->Fire();
  EXPECT_EQ(TimerTickCount(timer), 2);
  HaltTimer(timer);  // stopping twice does nothing

  EXPECT_EQ(AwaitTimer(nullptr), 0);
  EXPECT_EQ(TimerTickCount(nullptr), 0);
  EXPECT_EQ(HaltTimer(nullptr), 0);
}

TEST_F(TimerTest, StaleTicksQueuedBeforeAStopAreIgnored) {
  testing::InstallFakeHost();  // its ticks are queued as time passes
  Start(nullptr);
  auto timer = StartTimer(100, nullptr);
  DelayMillis(35);  // three ticks are queued
  HaltTimer(timer);
  PollSystem();
  EXPECT_EQ(TimerTickCount(timer), 0);
  EXPECT_TRUE(g_ticks.empty());
}

TEST_F(TimerTest, PeriodRuleRefusesWhatCannotTick) {
  const struct {
    float hertz;
    bool starts;
  } cases[] = {{60, true},   {1000, true}, {1001, false},     {0, false},
               {-60, false}, {NAN, false}, {INFINITY, false}, {0.001f, true}};
  for (const auto& c : cases) {
    auto timer = StartTimer(c.hertz, nullptr);
    EXPECT_EQ(timer != nullptr, c.starts) << c.hertz << " Hz";
    HaltTimer(timer);
  }
  EXPECT_EQ(RunningTimerCount(), 0);
}

TEST_F(TimerTest, SixteenRunAtOnceAndTheTableKeepsThemAlive) {
  std::vector<std::weak_ptr<TTimer>> running;
  for (int i = 0; i < kMaxRunningTimers; ++i) {
    auto timer = StartTimer(10, nullptr);
    ASSERT_TRUE(timer) << i;
    running.push_back(timer);  // only the table holds it now
  }
  EXPECT_FALSE(StartTimer(10, nullptr));
  for (const auto& weak : running) EXPECT_FALSE(weak.expired());

  DelayMillis(100);
  PollSystem();  // every one of them ticks once
  EXPECT_EQ(g_ticks.size(), 16u);
  EXPECT_EQ(running[3].lock()->Ticks(), 1);
  g_ticks.clear();  // the events refer to their timers

  HaltTimer(running[3].lock());
  EXPECT_TRUE(running[3].expired());  // the table's reference was the last
  auto replacement = StartTimer(10, nullptr);
  EXPECT_TRUE(replacement);
  EXPECT_FALSE(StartTimer(10, nullptr));
}

TEST_F(TimerTest, HostRefusalGivesNull) {
  testing::FakeHost& fake = testing::InstallFakeHost();
  Start(nullptr);
  fake.refuseTimers = true;
  EXPECT_FALSE(StartTimer(60, nullptr));
  EXPECT_EQ(RunningTimerCount(), 0);
}

TEST_F(TimerTest, TicksEmitTheGivenEventOrAFreshTimerTick) {
  auto plain = StartTimer(50, nullptr);
  AwaitTimer(plain);
  AwaitTimer(plain);
  ASSERT_EQ(g_ticks.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(g_ticks[i]->id, EventTimerTick);
    EXPECT_EQ(g_ticks[i]->source, plain);
    EXPECT_EQ(g_ticks[i]->data, i + 1);
  }
  EXPECT_NE(g_ticks[0], g_ticks[1]);
  HaltTimer(plain);

  g_ticks.clear();
  auto mine = TEvent::Create(EventAppIdle, nullptr, 42, 0, 0, 0, nullptr);
  auto given = StartTimer(50, mine);
  AwaitTimer(given);
  AwaitTimer(given);
  ASSERT_EQ(g_ticks.size(), 2u);
  EXPECT_EQ(g_ticks[0], mine);
  EXPECT_EQ(g_ticks[1], mine);
  HaltTimer(given);
  EXPECT_EQ(given->_event, nullptr);
}

TEST_F(TimerTest, AHookMayStopTheTimerWhileItFires) {
  std::weak_ptr<TTimer> weak;
  {
    auto timer = StartTimer(50, nullptr);
    weak = timer;
    g_onTick = [&](const std::shared_ptr<TEvent>& event) {
      if (event->data == 3) std::static_pointer_cast<TTimer>(event->source)->Stop();
    };
    EXPECT_EQ(AwaitTimer(timer), 1);
    EXPECT_EQ(AwaitTimer(timer), 1);
  }
  // Only the table holds the timer now; its third tick stops it from a hook.
  DelayMillis(25);
  PollSystem();
  EXPECT_EQ(g_ticks.size(), 3u);
  g_ticks.clear();  // the events refer to their timer
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(RunningTimerCount(), 0);

  // Stopped by another timer's tick during a Wait: the Wait ends with 0
  // instead of waiting for ever.
  auto slow = StartTimer(50, nullptr);
  auto fast = StartTimer(100, nullptr);
  g_onTick = [&](const std::shared_ptr<TEvent>& event) {
    if (event->source == fast) slow->Stop();
  };
  const int start = MilliClock();
  EXPECT_EQ(AwaitTimer(slow), 0);
  EXPECT_EQ(MilliClock(), start + 10);
  HaltTimer(fast);
}

TEST_F(TimerTest, WaitFromInsideAPumpReturnsAtOnce) {
  auto timer = StartTimer(50, nullptr);
  int fromHook = -1;
  g_onTick = [&](const std::shared_ptr<TEvent>&) {
    if (fromHook < 0) fromHook = timer->Wait();
  };
  EXPECT_EQ(AwaitTimer(timer), 1);
  EXPECT_EQ(fromHook, 0);
}

}  // namespace
}  // namespace engine
