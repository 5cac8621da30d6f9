// The periodic timers every host keeps: a fixed schedule that late delivery
// does not move, the soonest timer first, ids that wrap past those in use.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "host/periodic_timers.h"

namespace engine::host {
namespace {

TEST(PeriodicSchedule, KeepsItsRateHoweverLateTicksAreTaken) {
  PeriodicSchedule schedule(1000, 16);
  EXPECT_EQ(schedule.NextDue(), 1016);
  // Times before, at and past ticks: how many are due and not yet taken.
  struct Step {
    std::int64_t now;
    std::int64_t due;
    std::int64_t take;
  } steps[] = {
      {1015, 0, 0},    // not yet
      {1016, 1, 1},    // exactly at the first tick
      {1016, 0, 0},    // taken: nothing more at the same time
      {1050, 2, 1},    // 1032 and 1048 were due; one taken late ...
      {1050, 1, 1},    // ... the other still due at the same time
      {1063, 0, 0},    // the next is 1064 whatever the lateness was
      {2000, 59, 59},  // 62 in all by 2000
  };
  for (const Step& step : steps) {
    EXPECT_EQ(schedule.DueBy(step.now), step.due) << "at " << step.now;
    schedule.Take(step.take);
  }
  EXPECT_EQ(schedule.Taken(), 62);
  EXPECT_EQ(schedule.NextDue(), 1000 + 16 * 63);
}

TEST(PeriodicTimers, StartStopAndTheSoonestFirst) {
  PeriodicTimers timers;
  EXPECT_EQ(timers.Earliest(), nullptr);
  EXPECT_EQ(timers.NextDue(), PeriodicSchedule::kNever);
  EXPECT_EQ(timers.Start(0, 0, [](int) {}), 0);  // no period: no timer
  const int slow = timers.Start(0, 30, [](int) {});
  const int fast = timers.Start(5, 10, [](int) {});
  const int twin = timers.Start(0, 15, [](int) {});  // due at 15 like `fast`
  EXPECT_EQ(std::set<int>({slow, fast, twin}).size(), 3u);
  EXPECT_EQ(timers.NextDue(), 15);
  ASSERT_NE(timers.Earliest(), nullptr);
  EXPECT_EQ(timers.Earliest()->id, fast);  // started first of the two due at 15
  timers.Earliest()->schedule.Take();
  EXPECT_EQ(timers.Earliest()->id, twin);
  timers.Stop(twin);
  timers.Stop(twin);                       // again: nothing
  EXPECT_EQ(timers.Earliest()->id, fast);  // 25 before 30
  timers.Stop(fast);
  EXPECT_EQ(timers.NextDue(), 30);
  int ticked = 0;
  timers.All().front().tick = [&ticked](int id) { ticked = id; };
  timers.Earliest()->tick(slow);
  EXPECT_EQ(ticked, slow);
}

TEST(TimerIds, WrapToOneAndPassOverIdsInUse) {
  constexpr int kLast = 0x7FFFFFFF;
  std::set<int> inUse = {kLast, 1, 3};
  TimerIds ids(kLast - 1);
  std::vector<int> taken;
  for (int i = 0; i < 3; ++i) {
    taken.push_back(ids.Take([&](int id) { return inUse.count(id) != 0; }));
    inUse.insert(taken.back());
  }
  EXPECT_EQ(taken, (std::vector<int>{kLast - 1, 2, 4}));

  PeriodicTimers timers(kLast);
  const int last = timers.Start(0, 1, [](int) {});
  EXPECT_EQ(last, kLast);
  EXPECT_EQ(timers.Start(0, 1, [](int) {}), 1);
}

}  // namespace
}  // namespace engine::host
