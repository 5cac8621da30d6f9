// The display on real OpenGL windows of the virtual host: start-up driver
// selection, opening (settings, window request, buffers cleared, input
// enabled), reopening, failures and their reasons, the window's messages,
// frame pacing in virtual time, swap intervals, and closing at exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "base/exit_handlers.h"
#include "display/clock.h"
#include "display/events.h"
#include "display/full_screen_view.h"
#include "display/gl_graphics.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"
#include "draw/gl/gl_flat2d_driver.h"
#include "host/pc_keyboard.h"
#include "host/virtual/virtual_host.h"

namespace engine {
namespace {

// The virtual host with a record of what the display asked of it. Full
// screens become windows of the same size (there is no display mode to
// change offscreen), which is all the front end can tell apart.
class RecordingHost : public host::Host {
public:
  explicit RecordingHost(std::unique_ptr<host::VirtualHost> inner) : inner_(std::move(inner)) {}

  host::VirtualHost& Inner() { return *inner_; }

  std::vector<std::string> log;  // "open", "close"
  std::vector<host::WindowRequest> requests;
  std::vector<int> swapIntervals;  // the interval in force at each swap
  std::vector<int> delays;
  std::vector<std::pair<int, int>> mouseMoves;
  std::string refusal;       // when set, OpenWindow fails with it
  bool throwOnOpen = false;  // OpenWindow raises the display-mode error
  host::MessageHandler handler;

  bool OffersGLApi(host::GLApi api) override { return inner_->OffersGLApi(api); }
  host::Window* OpenWindow(const host::WindowRequest& request, std::string* error) override {
    log.push_back("open");
    requests.push_back(request);
    if (throwOnOpen) throw RuntimeError("GLGraphicsDriver failed to set display mode");
    if (!refusal.empty()) {
      *error = refusal;
      return nullptr;
    }
    host::WindowRequest windowed = request;
    windowed.depth = 0;
    return inner_->OpenWindow(windowed, error);
  }
  void CloseWindow(host::Window* w) override {
    log.push_back("close");
    inner_->CloseWindow(w);
  }
  void ClientSize(host::Window* w, int* width, int* height) override {
    inner_->ClientSize(w, width, height);
  }
  void MakeCurrent(host::Window* w) override { inner_->MakeCurrent(w); }
  void SetSwapInterval(int interval) override {
    interval_ = interval;
    inner_->SetSwapInterval(interval);
  }
  void SwapBuffers(host::Window* w) override {
    swapIntervals.push_back(interval_);
    inner_->SwapBuffers(w);
  }
  std::vector<host::DisplayMode> DisplayModes() override { return inner_->DisplayModes(); }
  void MoveMouse(int x, int y) override { mouseMoves.emplace_back(x, y); }
  bool SetFullScreenView(host::Window* w, bool on) override {
    return inner_->SetFullScreenView(w, on);
  }
  bool FullScreenView(host::Window* w) override { return inner_->FullScreenView(w); }
  void SetMessageHandler(host::MessageHandler h) override {
    handler = h;
    inner_->SetMessageHandler(std::move(h));
  }
  void Pump() override { inner_->Pump(); }
  void WaitAndPump() override { inner_->WaitAndPump(); }
  void PostCall(std::function<void()> call) override { inner_->PostCall(std::move(call)); }
  int MilliClock() override { return inner_->MilliClock(); }
  void DelayMillis(int ms) override {
    delays.push_back(ms);
    inner_->DelayMillis(ms);
  }
  void RaiseTimerResolution() override {}
  void RestoreTimerResolution() override {}
  int StartPeriodicTimer(int periodMs, std::function<void(int)> tick) override {
    return inner_->StartPeriodicTimer(periodMs, std::move(tick));
  }
  void StopPeriodicTimer(int id) override { inner_->StopPeriodicTimer(id); }

private:
  std::unique_ptr<host::VirtualHost> inner_;
  int interval_ = -1;
};

class Display : public ::testing::Test {
protected:
  void SetUp() override {
    auto h = std::make_unique<RecordingHost>(host::MakeVirtualHost(5000, {}));
    host_ = h.get();
    host::InstallHost(std::move(h));
    ResetModulesForTests();
    InitModules();
  }
  void TearDown() override { ResetModulesForTests(); }

  // The host window of a display made by OpenGraphics.
  static host::Window* WindowOf(const std::shared_ptr<TGraphics>& g) {
    auto state = std::dynamic_pointer_cast<TFlat2DGraphics>(g);
    auto gl = state ? std::dynamic_pointer_cast<TGLGraphics>(state->_graphics) : nullptr;
    return gl ? GLContextWindow(gl->_context) : nullptr;
  }

  RecordingHost* host_ = nullptr;
};

TEST_F(Display, StartUpSelectsTheOpenGLDrawingDriver) {
  EXPECT_EQ(CurrentGraphicsDriver(), GLFlat2DDriverInstance());
  ASSERT_NE(GLFlat2DDriverInstance(), nullptr);
  EXPECT_STREQ(GLFlat2DDriverInstance()->ToString(), "OpenGL");
  // Two registrations bumped the sequence number from 1; the flip hook was
  // allocated after the event module's.
  EXPECT_EQ(GraphicsSeq(), 3);
  EXPECT_GT(FlipHook(), EmitEventHook());
  EXPECT_EQ(CurrentGraphicsWidth(), 0);
  EXPECT_EQ(CurrentDrawState, nullptr);
  EXPECT_TRUE(host_->log.empty());  // no window before OpenGraphics
}

TEST_F(Display, OpeningTheGamesDisplay) {
  auto g = OpenGraphics(800, 600, 0, 60, 0);
  ASSERT_TRUE(g) << LastGraphicsError();
  EXPECT_EQ(LastGraphicsError(), "");
  EXPECT_EQ(CurrentGraphicsWidth(), 800);
  EXPECT_EQ(CurrentGraphicsHeight(), 600);
  EXPECT_EQ(CurrentGraphicsDepth(), 0);
  EXPECT_EQ(CurrentGraphicsHertz(), 60);
  EXPECT_EQ(CurrentGraphicsFlags(), GraphicsBackBuffer);  // flags 0 ORed with the default 2
  EXPECT_EQ(CurrentGraphics(), g);
  EXPECT_EQ(CurrentDrawState, g.get());
  EXPECT_EQ(GraphicsSeq(), 4);

  ASSERT_EQ(host_->requests.size(), 1u);
  const host::WindowRequest& r = host_->requests[0];
  EXPECT_EQ(r.title, "Ombrix Application");
  EXPECT_EQ(r.width, 800);
  EXPECT_EQ(r.height, 600);
  EXPECT_EQ(r.depth, 0);
  EXPECT_EQ(r.flags, GraphicsBackBuffer);
  int w = 0, h = 0;
  host_->ClientSize(WindowOf(g), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);

  // Both buffers were cleared, with two presents and no pacing.
  EXPECT_EQ(host_->swapIntervals, (std::vector<int>{0, 0}));
  EXPECT_TRUE(host_->delays.empty());
  // Making it current again does not clear again.
  MakeGraphicsCurrent(g);
  EXPECT_EQ(host_->swapIntervals.size(), 2u);
}

TEST_F(Display, TheWindowsMessagesBecomeEventsAndPolledKeys) {
  auto g = OpenGraphics(800, 600, 0, 60, 0);
  ASSERT_TRUE(g);
  ASSERT_TRUE(host_->handler);
  host::Message key = host::KeyMessage(host::MessageKind::KeyDown, WindowOf(g), {65, 0, false});
  host_->handler(key);
  key = host::KeyMessage(host::MessageKind::KeyDown, nullptr, {66, 0, false});
  host_->handler(key);  // not a display window: ignored
  host::Message close;
  close.kind = host::MessageKind::Close;
  close.window = WindowOf(g);
  host_->handler(close);
  EXPECT_EQ(KeyHitCount(65), 1);
  EXPECT_EQ(KeyHitCount(66), 0);
  EXPECT_EQ(AppTerminateRequested(), 1);
  EXPECT_EQ(CountGLContexts(), 1);  // a close request leaves the window

  host::Message lost;
  lost.kind = host::MessageKind::DisplayModeLost;
  lost.window = WindowOf(g);
  try {
    host_->handler(lost);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "GLGraphicsDriver failed to set display mode");
  }
}

TEST_F(Display, ASecondOpenClosesTheFirstDisplayBeforeMakingTheNext) {
  auto first = OpenGraphics(800, 600, 0, 60, 0);
  auto second = OpenGraphics(320, 200, 0, 0, 0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"open", "close", "open"}));
  EXPECT_EQ(CountGLContexts(), 1);
  EXPECT_EQ(host_->Inner().WindowsOpen(), 1);
  EXPECT_EQ(CurrentGraphics(), second);
  EXPECT_EQ(CurrentGraphicsWidth(), 320);
  int w = -1;
  first->GetSettings(&w, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(w, 0);  // the first is dead
  // Open, close, open: three more bumps.
  EXPECT_EQ(GraphicsSeq(), 6);
}

TEST_F(Display, AFailedOpenReportsWhyAndLeavesNoDisplay) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  host_->refusal = "no display here";
  EXPECT_FALSE(OpenGraphics(800, 600, 0, 60, 0));
  EXPECT_EQ(LastGraphicsError(), "no display here");
  EXPECT_EQ(CountGLContexts(), 0);  // the previous display was closed first
  EXPECT_EQ(CurrentGraphicsWidth(), 0);
  EXPECT_EQ(CurrentGraphics(), nullptr);
  EXPECT_EQ(CurrentDrawState, nullptr);
  // Drawing without a display does nothing.
  Cls();
  DrawRect(0, 0, 10, 10);
  FlipGraphics(0);

  // An error raised while the window is made becomes null, with its text.
  host_->refusal.clear();
  host_->throwOnOpen = true;
  EXPECT_FALSE(TryCreateGraphics(800, 600, 32, 60, 0));
  EXPECT_EQ(LastGraphicsError(), "GLGraphicsDriver failed to set display mode");

  host_->throwOnOpen = false;
  EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  EXPECT_EQ(LastGraphicsError(), "");
}

TEST_F(Display, SoftSyncPacesSixtyFramesToExactlyOneSecond) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  host_->swapIntervals.clear();
  const int start = MilliClock();
  for (int i = 0; i < 60; ++i) FlipGraphics(-1);
  EXPECT_EQ(MilliClock() - start, 1000);
  ASSERT_EQ(host_->delays.size(), 60u);
  int sixteen = 0, seventeen = 0;
  for (int d : host_->delays) {
    sixteen += d == 16;
    seventeen += d == 17;
  }
  EXPECT_EQ(sixteen, 20);
  EXPECT_EQ(seventeen, 40);
  EXPECT_EQ(host_->swapIntervals, std::vector<int>(60, 0));

  // A late frame is presented at once, and the schedule restarts from then.
  DelayMillis(100);
  host_->delays.clear();
  const int late = MilliClock();
  FlipGraphics(-1);
  EXPECT_TRUE(host_->delays.empty());
  EXPECT_EQ(MilliClock(), late);
  FlipGraphics(-1);
  ASSERT_EQ(host_->delays.size(), 1u);
  EXPECT_GE(host_->delays[0], 16);
  EXPECT_LE(host_->delays[0], 17);
  EXPECT_EQ(MilliClock(), late + host_->delays[0]);
}

TEST_F(Display, SwapIntervalsOfTheOtherFlips) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  host_->swapIntervals.clear();
  const int start = MilliClock();
  FlipGraphics(0);
  FlipGraphics(1);
  FlipGraphics(0);
  EXPECT_EQ(host_->swapIntervals, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(host_->delays.empty());
  EXPECT_EQ(MilliClock(), start);

  // Graphics that are not the opened ones flip with interval 1, unpaced.
  auto other = TryCreateGraphics(64, 64, 0, 0, 0);
  ASSERT_TRUE(other);
  MakeGraphicsCurrent(other);
  host_->swapIntervals.clear();
  FlipGraphics(-1);
  EXPECT_EQ(host_->swapIntervals, (std::vector<int>{1}));
  EXPECT_TRUE(host_->delays.empty());
  CloseGraphicsObject(other);
  EXPECT_EQ(CurrentGraphics(), nullptr);
  EXPECT_EQ(CountGLContexts(), 1);

  // No hertz: no pacing and no vsync.
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 0, 0));
  host_->swapIntervals.clear();
  FlipGraphics(-1);
  EXPECT_EQ(host_->swapIntervals, (std::vector<int>{0}));
  EXPECT_TRUE(host_->delays.empty());
}

TEST_F(Display, AFullScreenCentresThePointerAndSyncsToTheDisplay) {
  ASSERT_TRUE(OpenGraphics(640, 480, 32, 60, 0));
  EXPECT_EQ(host_->requests.back().depth, 32);
  EXPECT_EQ(CurrentGraphicsDepth(), 32);
  EXPECT_EQ(host_->mouseMoves, (std::vector<std::pair<int, int>>{{320, 240}}));
  host_->swapIntervals.clear();
  FlipGraphics(-1);
  EXPECT_EQ(host_->swapIntervals, (std::vector<int>{1}));
  EXPECT_TRUE(host_->delays.empty());
}

// F11 and Alt+Enter toggle the full-screen view once the program turns the
// keys on, and then never reach it; the picture is drawn and read as before.
TEST_F(Display, TheFullScreenKeysToggleTheViewAndStayOutOfTheProgramsKeys) {
  auto g = OpenGraphics(800, 600, 0, 60, 0);
  ASSERT_TRUE(g);
  const auto send = [&](host::MessageKind kind, int key, int modifiers = 0, bool repeat = false) {
    host::Message m = host::KeyMessage(kind, WindowOf(g), {key, 0, false});
    m.modifiers = modifiers;
    m.repeat = repeat;
    host_->handler(m);
  };
  using K = host::MessageKind;
  // Off by default: F11 is the program's.
  send(K::KeyDown, KeyF11);
  send(K::KeyUp, KeyF11);
  EXPECT_EQ(KeyHitCount(KeyF11), 1);
  EXPECT_EQ(FullScreenView(), 0);

  SetFullScreenKeys(1);
  struct Step {
    K kind;
    int key, modifiers;
    bool repeat;
    int view;  // FullScreenView() after it
  };
  const Step steps[] = {
      {K::KeyDown, KeyF11, 0, false, 1},
      {K::KeyDown, KeyF11, 0, true, 1},  // a repeat
      {K::KeyUp, KeyF11, 0, false, 1},
      {K::SysKeyDown, KeyEnter, host::ModAlt, false, 0},
      {K::SysKeyUp, KeyEnter, host::ModAlt, false, 0},
      {K::KeyDown, KeyEnter, 0, false, 0},  // Enter alone is the program's
      {K::KeyUp, KeyEnter, 0, false, 0},
      {K::KeyDown, KeyF11, host::ModShift, false, 1},
      {K::KeyUp, KeyF11, 0, false, 1},
  };
  for (const Step& s : steps) {
    send(s.kind, s.key, s.modifiers, s.repeat);
    EXPECT_EQ(FullScreenView(), s.view) << "after key " << s.key;
  }
  EXPECT_EQ(KeyHitCount(KeyF11), 0);
  EXPECT_EQ(KeyHitCount(KeyEnter), 1);
  EXPECT_EQ(IsKeyDown(KeyF11), 0);

  // The view is shown from the next present on; the program draws and reads
  // its picture at 800x600 as before, and there is no view for a display
  // opened full screen.
  for (int frame = 0; frame < 2; ++frame) {
    SetClsColor(10, 20, 30);
    Cls();
    SetColor(200, 100, 50);
    DrawRect(799, 599, 1, 1);
    EXPECT_EQ(GrabPixmap(0, 0, 800, 600)->ReadPixel(799, 599) & 0xffffff, 0xc86432);
    EXPECT_EQ(GrabPixmap(0, 0, 800, 600)->ReadPixel(0, 0) & 0xffffff, 0x0a141e);
    FlipGraphics(0);
  }
  EXPECT_EQ(SetFullScreenView(0), 0);
  EXPECT_EQ(SetFullScreenView(1), 1);
  ASSERT_TRUE(OpenGraphics(640, 480, 32, 60, 0));
  EXPECT_EQ(SetFullScreenView(1), 0);
  EXPECT_EQ(FullScreenView(), 0);
}

TEST_F(Display, TheExitHandlerClosesTheDisplay) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  RunExitHandlers();
  EXPECT_EQ(CountGLContexts(), 0);
  EXPECT_EQ(host_->Inner().WindowsOpen(), 0);
  EXPECT_EQ(CurrentGraphics(), nullptr);
  EXPECT_EQ(CurrentGraphicsWidth(), 0);
  EXPECT_EQ(CurrentDrawState, nullptr);
  EXPECT_EQ(GraphicsSeq(), 7);  // open, close + open, close
  EXPECT_EQ(host_->log, (std::vector<std::string>{"open", "close", "open", "close"}));
}

}  // namespace
}  // namespace engine
