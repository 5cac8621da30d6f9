// The Windows host against the real Win32 calls (run under Wine with an X
// server by e2e/windows_test.sh): posted calls through the message hook,
// timer ticks and their stop, the display window's class, style and pixel
// format, the window procedure's message table, and errors thrown by the
// display layer inside system callbacks reaching the pump's caller.
#include "host/win32/win32_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "host/win32/win32_api.h"
#include "host/win32/xinput_pads.h"

namespace engine::host {
namespace {

// Each test gets a fresh Win32 host, and its handler keeps every message the pump delivers, in
// order.
class Win32HostTest : public ::testing::Test {
protected:
  void SetUp() override {
    host_ = MakeWin32Host();
    host_->SetMessageHandler([this](const Message& m) {
      // Mouse moves are dropped so that the counts and positions checked below depend only on the
      // messages a test sends itself.
      if (m.kind != MessageKind::MouseMove) messages_.push_back(m);
      // Throwing from inside the handler lets a test see an error raised during window-message
      // dispatch come out of Pump.
      if (throwOnClose_ && m.kind == MessageKind::Close) throw RuntimeError("closing refused");
    });
  }
  void TearDown() override {
    // A test that closes its own window sets window_ to null, so the window is never closed twice.
    if (window_) host_->CloseWindow(window_);
    host_.reset();
  }

  // The host's window is found again by class and title to get its raw HWND. The pump runs once
  // and the list is cleared, so the messages from opening are not counted.
  HWND Open(int flags = 2) {
    WindowRequest request;
    request.width = 320;
    request.height = 240;
    request.flags = flags;
    request.title = "Win32 host test";
    std::string error;
    window_ = host_->OpenWindow(request, &error);
    EXPECT_NE(window_, nullptr) << error;
    HWND hwnd = FindWindowW(L"Ombrix GLGraphics", L"Win32 host test");
    EXPECT_NE(hwnd, nullptr);
    host_->Pump();
    messages_.clear();
    return hwnd;
  }

  std::unique_ptr<Host> host_;
  Window* window_ = nullptr;
  std::vector<Message> messages_;
  bool throwOnClose_ = false;
};

TEST_F(Win32HostTest, CallsPostedFromAnotherThreadRunOnTheMainThreadInOrder) {
  const DWORD mainThread = GetCurrentThreadId();
  std::vector<int> ran;
  bool onMainThread = true;
  // The poster thread is joined before any pumping, so all three calls are queued before the main
  // thread runs them.
  std::thread poster([&] {
    for (int i = 1; i <= 3; ++i) {
      host_->PostCall([&, i] {
        ran.push_back(i);
        onMainThread = onMainThread && GetCurrentThreadId() == mainThread;
      });
    }
  });
  poster.join();
  while (ran.size() < 3) host_->WaitAndPump();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(onMainThread);
}

TEST_F(Win32HostTest, AnErrorInAPostedCallReachesThePumpsCallerAndLaterCallsStillRun) {
  int later = 0;
  host_->PostCall([] { throw RuntimeError("posted failure"); });
  host_->PostCall([&] { ++later; });
  // The first Pump throws the posted call's error. The second Pump still runs the call queued
  // after it, so the failure does not drop later calls.
  try {
    host_->Pump();
    FAIL() << "the error did not reach the pump's caller";
  } catch (const RuntimeError& error) {
    EXPECT_STREQ(error.what(), "posted failure");
  }
  host_->Pump();
  EXPECT_EQ(later, 1);
}

TEST_F(Win32HostTest, TimerTicksCarryTheirIdAndTicksQueuedBeforeTheStopAreDropped) {
  std::vector<int> ids;
  // Every tick passes the id that StartPeriodicTimer returned, which the loop below checks.
  const int id = host_->StartPeriodicTimer(5, [&](int tick) { ids.push_back(tick); });
  ASSERT_NE(id, 0);
  while (ids.size() < 3) host_->WaitAndPump();
  for (int tick : ids) EXPECT_EQ(tick, id);
  // Ticks keep arriving in the queue while nothing pumps; after the stop,
  // none of them counts.
  Sleep(40);
  // Ticks queued during the 40 ms sleep are still in the queue at the stop. Two pumps, with more
  // time between them, must add none of them.
  host_->StopPeriodicTimer(id);
  const size_t atStop = ids.size();
  host_->Pump();
  Sleep(20);
  host_->Pump();
  EXPECT_EQ(ids.size(), atStop);
  // A period of 0 is refused with id 0, the same value the ASSERT above rules out for a timer that
  // started.
  EXPECT_EQ(host_->StartPeriodicTimer(0, [](int) {}), 0);
}

TEST_F(Win32HostTest, TheWindowIsAFixedFramedOpenGLWindowOfTheClientSizeAskedFor) {
  HWND hwnd = Open();
  int width = 0, height = 0;
  // The size asked for is the client area, so the outer window is larger by its frame and caption.
  host_->ClientSize(window_, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);

  // The class style is compared as an exact value, so adding any class style bit fails this.
  EXPECT_EQ(GetClassLongW(hwnd, GCL_STYLE), 0x23u);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  // With no maximize box and no thick frame, the window cannot be resized by the user.
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_TRUE(IsWindowUnicode(hwnd));  // an NT-family system: the wide interface
  EXPECT_TRUE(IsWindowVisible(hwnd));

  HDC dc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR format{};
  // The context's current pixel format must be double-buffered, OpenGL-capable and drawable to a
  // window.
  ASSERT_NE(DescribePixelFormat(dc, GetPixelFormat(dc), sizeof(format), &format), 0);
  EXPECT_TRUE(format.dwFlags & PFD_DOUBLEBUFFER);
  EXPECT_TRUE(format.dwFlags & PFD_SUPPORT_OPENGL);
  EXPECT_TRUE(format.dwFlags & PFD_DRAW_TO_WINDOW);

  host_->MakeCurrent(window_);
  EXPECT_NE(wglGetCurrentContext(), nullptr);
  host_->SetSwapInterval(0);
  host_->SwapBuffers(window_);
  // Making null current releases the context on this thread.
  host_->MakeCurrent(nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);

  host_->CloseWindow(window_);
  window_ = nullptr;
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32HostTest, TheWindowProcedureAnswersAndReportsMessages) {
  HWND hwnd = Open();
  // In the lParam, bits 16 to 23 hold the scan code, bit 24 marks an extended key and bit 30 means
  // the key was already down. That gives scan 0x4D, extended and repeat for messages_[2].
  const LPARAM rightArrowHeld = (0x4DL << 16) | (1L << 24) | (1L << 30);
  // Only a scan code is set, with no extended bit, so the right shift reports extended as false.
  const LPARAM rightShift = 0x36L << 16;
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
  } cases[] = {
      {"screen saver refused", WM_SYSCOMMAND, SC_SCREENSAVE, 0, 1},
      {"monitor power-down refused", WM_SYSCOMMAND, SC_MONITORPOWER, 2, 1},
      {"Alt+A swallowed", WM_SYSKEYDOWN, 'A', 0x1EL << 16, 0},
      {"close answered, window kept", WM_CLOSE, 0, 0, 0},
      {"auto-repeat of the right arrow", WM_KEYDOWN, VK_RIGHT, rightArrowHeld, 0},
      {"right shift", WM_KEYUP, VK_SHIFT, rightShift, 0},
      {"key code 0 ignored", WM_KEYDOWN, 0, 0, 0},
      {"key code above 255 ignored", WM_KEYDOWN, 300, 0, 0},
      {"a character beyond Latin-1", WM_CHAR, 0x263A, 0, 0},
  };
  for (const auto& c : cases) {
    // The expected result is the window procedure's return. The two system commands return 1,
    // which refuses them; everything else returns 0.
    EXPECT_EQ(SendMessageW(hwnd, c.message, c.wParam, c.lParam), c.result) << c.what;
  }
  EXPECT_TRUE(IsWindow(hwnd));

  // Of the nine messages sent, the two system commands and the two out-of-range key codes report
  // nothing, which leaves five in sending order.
  ASSERT_EQ(messages_.size(), 5u);
  EXPECT_EQ(messages_[0].kind, MessageKind::SysKeyDown);
  EXPECT_EQ(messages_[0].key, 'A');
  EXPECT_EQ(messages_[1].kind, MessageKind::Close);
  EXPECT_EQ(messages_[2].kind, MessageKind::KeyDown);
  EXPECT_EQ(messages_[2].key, VK_RIGHT);
  EXPECT_EQ(messages_[2].scan, 0x4D);
  EXPECT_TRUE(messages_[2].extended);
  EXPECT_TRUE(messages_[2].repeat);
  EXPECT_EQ(messages_[3].kind, MessageKind::KeyUp);
  EXPECT_EQ(messages_[3].key, VK_SHIFT);
  EXPECT_EQ(messages_[3].scan, 0x36);
  EXPECT_FALSE(messages_[3].extended);
  EXPECT_EQ(messages_[4].kind, MessageKind::Char);
  EXPECT_EQ(messages_[4].character, 0x263A);
}

TEST_F(Win32HostTest, TypedCharactersReachThePumpsHandlerAsUtf16Units) {
  HWND hwnd = Open();
  // The two halves of a surrogate pair are posted as separate WM_CHAR messages and reach the
  // handler unpaired, as sent.
  for (WPARAM unit : {WPARAM{'a'}, WPARAM{0xE9}, WPARAM{0x263A}, WPARAM{0xD83D}, WPARAM{0xDE00}}) {
    PostMessageW(hwnd, WM_CHAR, unit, 1);
  }
  host_->Pump();
  std::vector<int> units;
  for (const Message& m : messages_) {
    if (m.kind == MessageKind::Char) units.push_back(m.character);
  }
  EXPECT_EQ(units, (std::vector<int>{'a', 0xE9, 0x263A, 0xD83D, 0xDE00}));
}

TEST_F(Win32HostTest, AltF4BecomesACloseRequestAndPaintingIsValidated) {
  HWND hwnd = Open();
  // Bit 29 of the lParam is the context bit, meaning Alt is held. The window answers Alt+F4 with a
  // Close message but stays open.
  SendMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 0x3EL << 16 | 1L << 29);
  host_->Pump();
  bool closed = false;
  for (const Message& m : messages_) closed = closed || m.kind == MessageKind::Close;
  EXPECT_TRUE(closed);
  EXPECT_TRUE(IsWindow(hwnd));

  // An empty update rect after the pump shows that the WM_PAINT was answered by validating the
  // window.
  InvalidateRect(hwnd, nullptr, FALSE);
  host_->Pump();
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

TEST_F(Win32HostTest, ActivationTellsWhetherTheOtherWindowIsOurs) {
  HWND hwnd = Open();
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  // The window losing activation to another window of this process reports otherIsOurs. Activation
  // with a null other window reports false.
  SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other));
  SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
  DestroyWindow(other);
  std::vector<Message> activations;
  for (const Message& m : messages_) {
    if (m.kind == MessageKind::Activate || m.kind == MessageKind::Deactivate) {
      activations.push_back(m);
    }
  }
  // The system may send activations of its own as well, so only the first two are checked.
  ASSERT_GE(activations.size(), 2u);
  EXPECT_EQ(activations[0].kind, MessageKind::Deactivate);
  EXPECT_TRUE(activations[0].otherIsOurs);
  EXPECT_EQ(activations[1].kind, MessageKind::Activate);
  EXPECT_FALSE(activations[1].otherIsOurs);
  EXPECT_FALSE(activations[1].minimized);
}

TEST_F(Win32HostTest, AnErrorThrownWhileHandlingAWindowMessageReachesThePumpsCaller) {
  HWND hwnd = Open();
  throwOnClose_ = true;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  // The error thrown by the handler inside the window procedure comes out of Pump. After it, a
  // second close is delivered as usual.
  EXPECT_THROW(host_->Pump(), RuntimeError);
  throwOnClose_ = false;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  host_->Pump();
  EXPECT_EQ(messages_.back().kind, MessageKind::Close);
}

// Under Wine there are no pads: XInput loads (or not) and says so, and the
// pump sends no pad message, however often it reads.
TEST_F(Win32HostTest, WithoutPadsThePumpSendsNoPadMessages) {
  HWND hwnd = Open();
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
  for (int i = 0; i < 3; ++i) host_->Pump();
  for (const Message& m : messages_) {
    EXPECT_FALSE(m.kind == MessageKind::PadConnect || m.kind == MessageKind::PadButtonDown ||
                 m.kind == MessageKind::PadAxis)
        << "a pad message from no pad";
  }
  // The pad reader is also polled directly, twice, and must send nothing when no pads exist.
  XInputPads pads;
  int sent = 0;
  pads.Poll([&](const Message&) { ++sent; });
  pads.Poll([&](const Message&) { ++sent; });
  EXPECT_EQ(sent, 0);
}

TEST(ExceptionNameTest, NamesThePlatformsCodesAndNothingElse) {
  // Known exception codes map to their own names; any other code, including 0, gives
  // EXCEPTION_UNKNOWN.
  EXPECT_EQ(ExceptionName(EXCEPTION_ACCESS_VIOLATION), "EXCEPTION_ACCESS_VIOLATION");
  EXPECT_EQ(ExceptionName(EXCEPTION_INT_DIVIDE_BY_ZERO), "EXCEPTION_INT_DIVIDE_BY_ZERO");
  EXPECT_EQ(ExceptionName(EXCEPTION_STACK_OVERFLOW), "EXCEPTION_STACK_OVERFLOW");
  EXPECT_EQ(ExceptionName(0xE06D7363), "EXCEPTION_UNKNOWN");  // a C++ exception
  EXPECT_EQ(ExceptionName(0), "EXCEPTION_UNKNOWN");
}

// Sound through waveOut: under Wine it plays through whatever output Wine
// has, or says there is none; either way the output is pulled from a thread
// of its own, in whole buffers, and no pull comes once it is closed.
TEST_F(Win32HostTest, TheSoundOutputIsPulledUntilClosedOrSaysWhyThereIsNone) {
  std::atomic<int> pulled{0};
  std::atomic<bool> onMainThread{false};
  const auto mainThread = std::this_thread::get_id();
  std::string error;
  // OpenAudio returns the output rate, or 0 with a reason that starts with "no sound: ", which
  // ends the test early.
  const int rate = host_->OpenAudio(
      [&](int16_t* stereo, int frames) {
        // The callback writes silence to both channels, notes whether it ran on the main thread
        // and adds up the frames pulled.
        std::fill_n(stereo, 2 * frames, int16_t(0));
        if (std::this_thread::get_id() == mainThread) onMainThread = true;
        pulled += frames;
      },
      &error);
  if (rate == 0) {
    EXPECT_EQ(error.rfind("no sound: ", 0), 0u) << error;
    std::printf("no sound output here: %s\n", error.c_str());
    return;
  }
  EXPECT_EQ(rate, kAudioRate);
  // The loop waits at most 5 s, in 10 ms steps, for four 512-frame buffers.
  for (int waited = 0; pulled < 4 * 512 && waited < 5000; waited += 10) Sleep(10);
  EXPECT_GE(pulled.load(), 4 * 512);
  // Pulls come in whole 512-frame buffers, so the total is always a multiple of 512.
  EXPECT_EQ(pulled % 512, 0);
  EXPECT_FALSE(onMainThread);
  host_->CloseAudio();
  const int closedAt = pulled;
  Sleep(100);
  // No pull may arrive in the 100 ms after CloseAudio returns.
  EXPECT_EQ(pulled.load(), closedAt);
}

}  // namespace
}  // namespace engine::host
