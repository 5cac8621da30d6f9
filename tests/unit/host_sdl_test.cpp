// The SDL host without a window: posted calls, periodic timers, the clock,
// stop signals, and a display that is not there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "host/sdl/desktop_scale.h"
#include "host/sdl/lost_display.h"
#include "host/sdl/sdl_host.h"
#include "host/stop_signals.h"
#include "host/virtual/virtual_host.h"

namespace engine::host {
namespace {

// What a desktop's Xft.dpi makes of a window: 96 dots per inch are 1; less,
// and what is no number, change nothing; 4 at most.
TEST(DesktopScale, XftDpiValues) {
  const struct {
    const char* value;
    double scale;
  } cases[] = {{nullptr, 1}, {"96", 1},  {"120", 1.25}, {"144.0", 1.5}, {"192", 2}, {"72", 1},
               {"", 1},      {"dpi", 1}, {"nan", 1},    {"inf", 1},     {"1e9", 4}, {"-192", 1}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ScaleOfXftDpi(c.value), c.scale) << (c.value ? c.value : "(none)");
  }
}

class SdlHostTest : public ::testing::Test {
protected:
  void SetUp() override { ResetStopSignalsForTests(); }
  void TearDown() override { ResetStopSignalsForTests(); }
};

// Sends `signal` to this process after a short while, from another thread.
std::thread SignalSoon(int signal) {
  return std::thread([signal] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(::getpid(), signal);
  });
}

TEST_F(SdlHostTest, WithoutADisplayOpenWindowSaysWhy) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  auto host = MakeSdlHost();
  WindowRequest request;
  request.width = 64;
  request.height = 64;
  std::string error;
  EXPECT_EQ(host->OpenWindow(request, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(host->DisplayModes().empty());
  // Everything but windows still works.
  bool ran = false;
  host->PostCall([&] { ran = true; });
  host->WaitAndPump();
  EXPECT_TRUE(ran);
}

TEST_F(SdlHostTest, PostedCallsRunOnThePumpingThreadInOrder) {
  auto host = MakeSdlHost();
  std::vector<int> ran;
  const auto mainThread = std::this_thread::get_id();
  std::thread poster([&] {
    for (int i = 0; i < 200; ++i) {
      host->PostCall([&ran, i, mainThread] {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ran.push_back(i);
      });
    }
  });
  poster.join();
  while (ran.size() < 200) host->WaitAndPump();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(ran[i], i);
}

TEST_F(SdlHostTest, PeriodicTimerTicksReachTheWaitAndStopForGood) {
  auto host = MakeSdlHost();
  int ticks = 0;
  const int id = host->StartPeriodicTimer(5, [&](int tickId) {
    EXPECT_EQ(tickId, id);
    ++ticks;
  });
  ASSERT_NE(id, 0);
  while (ticks < 3) host->WaitAndPump();
  host->StopPeriodicTimer(id);
  const int atStop = ticks;
  host->DelayMillis(30);  // ticks queued before the stop are dropped too
  host->Pump();
  EXPECT_EQ(ticks, atStop);
  EXPECT_EQ(host->StartPeriodicTimer(0, [](int) {}), 0);
  host->StopPeriodicTimer(12345);  // unknown: nothing
}

TEST_F(SdlHostTest, MilliClockCountsFromSystemStart) {
  auto host = MakeSdlHost();
  auto uptime = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  };
  const std::int64_t before = uptime();
  const int clock = host->MilliClock();
  const std::int64_t after = uptime();
  EXPECT_LE(std::uint32_t(clock) - std::uint32_t(before), std::uint32_t(after - before));
  host->DelayMillis(-1);  // returns at once
  host->DelayMillis(0);
}

TEST_F(SdlHostTest, TerminateSignalEndsABlockedWaitOnce) {
  auto host = MakeSdlHost();
  std::thread sender = SignalSoon(SIGTERM);
  try {
    for (;;) host->WaitAndPump();  // nothing else will ever arrive
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 128 + SIGTERM);
  }
  sender.join();
  // Reported once: the exit handlers may still pump and sleep.
  host->Pump();
  host->DelayMillis(1);
}

TEST_F(SdlHostTest, InterruptSignalEndsALongDelay) {
  auto host = MakeSdlHost();
  std::thread sender = SignalSoon(SIGINT);
  const auto start = std::chrono::steady_clock::now();
  try {
    host->DelayMillis(60000);
    ADD_FAILURE() << "the delay ran to its end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 128 + SIGINT);
  }
  sender.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(SdlHostTest, VirtualHostStopsAtItsNextPump) {
  auto host = MakeVirtualHost(0, {});
  host->StartPeriodicTimer(16, [](int) {});
  host->WaitAndPump();
  ::kill(::getpid(), SIGINT);
  for (int i = 0; i < 100 && !StopSignalArrived(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  try {
    host->WaitAndPump();
    ADD_FAILURE() << "the wait went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 128 + SIGINT);
  }
}

// A child process whose standard error is a full pipe calls EndForLostDisplay
// from five threads at once: the first caller is held in its write until the
// others have arrived too, and only then is the pipe read. Gives what the
// child wrote after the filling and its exit code.
struct LostDisplayEnd {
  std::string written;
  int exitCode = -1;
};
LostDisplayEnd EndLostDisplayFromFiveThreads() {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  ::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);  // the smallest pipe: quickly full
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], 2);
    ::fcntl(2, F_SETFL, O_NONBLOCK);
    while (::write(2, "x", 1) == 1) {}
    ::fcntl(2, F_SETFL, 0);
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) callers.emplace_back([] { EndForLostDisplay(); });
    EndForLostDisplay();
  }
  ::close(pipeEnds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  LostDisplayEnd end;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    end.written.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    end.exitCode = WEXITSTATUS(status);
  end.written.erase(0, end.written.find_first_not_of('x'));
  return end;
}

// A lost display found by several threads at once (Xlib's handlers and any
// thread that touches the display) gives one line, from the first of them.
// Without the guard, one run in five or so shows a second line: 20 runs.
TEST(LostDisplay, EndsOnceWhenManyCallersFindItAtOnce) {
  for (int run = 0; run < 20; ++run) {
    const LostDisplayEnd end = EndLostDisplayFromFiveThreads();
    ASSERT_EQ(end.written, "lost the connection to the display\n") << "run " << run;
    ASSERT_EQ(end.exitCode, 1) << "run " << run;
  }
}

}  // namespace
}  // namespace engine::host
