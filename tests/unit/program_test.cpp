// The program's top: exit codes and error reports, exit handlers newest first
// in every case, the process values and working directory, the module
// start-up order, the report of fatal signals, and the application directory
// of an executable path.
#include "app/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/exit_handlers.h"
#include "display/app_values.h"
#include "display/events.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/system.h"
#include "unit/fake_host.h"

namespace engine {
namespace {

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    host_ = &testing::InstallFakeHost();
    ResetModulesForTests();
    startDir_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(startDir_);
    ResetModulesForTests();
  }

  // Runs `main` as the program "climber --flag"; returns the exit code and
  // what went to standard error.
  int Run(const std::function<void()>& main, std::string* errors = nullptr) {
    std::string name = "climber", flag = "--flag";
    char* argv[] = {name.data(), flag.data(), nullptr};
    ::testing::internal::CaptureStderr();
    const int code = RunProgram(2, argv, main);
    const std::string captured = ::testing::internal::GetCapturedStderr();
    if (errors) *errors = captured;
    return code;
  }

  testing::FakeHost* host_ = nullptr;
  std::filesystem::path startDir_;
};

TEST_F(ProgramTest, ExitCodesReportsAndExitHandlersNewestFirst) {
  const struct {
    const char* what;
    std::function<void()> body;
    int code;
    std::string errors;
  } cases[] = {
      {"falls off its end", [] {}, 0, ""},
      {"EndProgram", [] { EndProgram(); }, 0, ""},
      {"runtime error", [] { throw RuntimeError("Too many hook ids"); }, -1, "Too many hook ids\n"},
      {"other error", [] { throw std::logic_error("broken"); }, -1, "broken\n"},
      {"stop signal", [] { throw ProgramEnd{128 + SIGINT}; }, 130, ""},
  };
  for (const auto& c : cases) {
    ResetModulesForTests();
    host_ = &testing::InstallFakeHost();
    std::vector<int> order;
    std::string errors;
    const int code = Run(
        [&] {
          for (int i = 1; i <= 3; ++i) AddExitHandler([&order, i] { order.push_back(i); });
          c.body();
        },
        &errors);
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(errors, c.errors) << c.what;
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1})) << c.what;
    // The system module's handler, registered before main, ran last.
    EXPECT_EQ(host_->restoredResolution, 1) << c.what;
  }
}

TEST_F(ProgramTest, AFailingExitHandlerIsReportedAndTheOthersStillRun) {
  std::vector<int> order;
  std::string errors;
  const int code = Run(
      [&] {
        AddExitHandler([&] { order.push_back(1); });
        AddExitHandler([] { throw RuntimeError("cannot close"); });
        AddExitHandler([&] { order.push_back(3); });
      },
      &errors);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(errors, "cannot close\n");
  EXPECT_EQ(order, (std::vector<int>{3, 1}));
}

TEST_F(ProgramTest, ProcessValuesAndWorkingDirectory) {
  std::filesystem::current_path("/");
  std::string cwdInMain;
  Run([&] { cwdInMain = std::filesystem::current_path().string(); });

  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(AppFile(), exe);
  EXPECT_EQ(AppDir(), std::filesystem::path(exe).parent_path().string());
  EXPECT_EQ(cwdInMain, AppDir());
  EXPECT_EQ(LaunchDir(), "/");
  EXPECT_EQ(AppArgs(), (std::vector<std::string>{"climber", "--flag"}));
  EXPECT_EQ(AppTitle(), "Ombrix Application");
  SetAppTitle("Other");
  EXPECT_EQ(AppTitle(), "Other");
}

TEST_F(ProgramTest, ModulesStartOnceInOrder) {
  Run([&] {
    EXPECT_EQ(EmitEventHook(), 0);  // the event module came first
    EXPECT_EQ(FlipHook(), 1);       // then, after the system and input, graphics
    EXPECT_NE(SystemDriver(), nullptr);
    EXPECT_EQ(TEvent::DescriptionForId(EventAppSuspend), "AppSuspend");
    InitModules();  // a second start-up changes nothing
    EXPECT_EQ(AllocateHookId(), 2);
    EXPECT_EQ(host_->raisedResolution, 1);
  });
}

// A fatal signal is reported by name and ends the process with that signal.
void CrashWith(int sig) {
  testing::InstallFakeHost();
  char name[] = "climber";
  char* argv[] = {name, nullptr};
  RunProgram(1, argv, [sig] {
    if (sig == SIGSEGV) {
      // A real invalid access, not only a raised signal; the address is read
      // from a volatile so that the compiler does not see (and warn of) it.
      volatile std::uintptr_t address = alignof(int) * 4;
      // NOLINTNEXTLINE(performance-no-int-to-ptr): the invalid address is the point
      *reinterpret_cast<volatile int*>(address) = 1;
    }
    raise(sig);
  });
}

TEST(ProgramDeathTest, FatalSignalsAreReportedAndEndTheProcessWithTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CrashWith(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "Fatal signal: SIGSEGV");
  EXPECT_EXIT(CrashWith(SIGFPE), ::testing::KilledBySignal(SIGFPE), "Fatal signal: SIGFPE");
  EXPECT_EXIT(CrashWith(SIGILL), ::testing::KilledBySignal(SIGILL), "Fatal signal: SIGILL");
  EXPECT_EXIT(CrashWith(SIGBUS), ::testing::KilledBySignal(SIGBUS), "Fatal signal: SIGBUS");
}

TEST(ApplicationDirectoryTest, UpToTheLastSlashKeepingARootsSlash) {
  const struct {
    const char* path;
    const char* dir;
  } cases[] = {
      {"C:/climber.exe", "C:/"},
      {"C:/games/x.exe", "C:/games"},
      {"/usr/bin/climber", "/usr/bin"},
      {"x", ""},
      {"", ""},
      {"/climber", "/"},
      {"games/x", "games"},
      {"/a:/b", "/a:/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationDirectoryOf(c.path), c.dir) << c.path;
}

}  // namespace
}  // namespace engine
