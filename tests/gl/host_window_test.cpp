// The hosts' OpenGL windows under SDL's offscreen driver: a compatibility
// context where immediate mode draws, the pixel format the flags ask for, the
// client size, which context is current, and the full-screen mode rule.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "host/sdl/sdl_host.h"
#include "host/virtual/virtual_host.h"

namespace engine::host {
namespace {

WindowRequest Request(int width, int height, int flags) {
  WindowRequest r;
  r.width = width;
  r.height = height;
  r.flags = flags;
  r.title = "Host test";
  return r;
}

// Clears to one colour, draws a quad in immediate mode over the left half,
// and reads both halves back.
void DrawAndCheck(Host& host, Window* window, int width, int height) {
  host.MakeCurrent(window);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(255, 128, 0);
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(width / 2, 0);
  glVertex2i(width / 2, height);
  glVertex2i(0, height);
  glEnd();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glReadBuffer(GL_BACK);
  unsigned char left[4] = {}, right[4] = {};
  glReadPixels(2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
  glReadPixels(width - 3, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[1], 128);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[1], 0);
  EXPECT_EQ(right[2], 255);
  host.SwapBuffers(window);
}

TEST(HostWindow, SdlHostGivesACompatibilityContextWhereImmediateModeDraws) {
  auto host = MakeSdlHost();
  std::string error;
  Window* window = host->OpenWindow(Request(64, 48, 2), &error);
  ASSERT_NE(window, nullptr) << error;
  int width = 0, height = 0;
  host->ClientSize(window, &width, &height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  DrawAndCheck(*host, window, width, height);

  // A core profile would refuse glBegin; its version string also says so.
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.find("Core"), std::string::npos) << version;
  host->SetSwapInterval(0);  // allowed to fail quietly
  host->CloseWindow(window);
}

TEST(HostWindow, OpeningASecondWindowLeavesTheCurrentContextAlone) {
  auto host = MakeSdlHost();
  std::string error;
  Window* first = host->OpenWindow(Request(32, 32, 2), &error);
  ASSERT_NE(first, nullptr) << error;
  host->MakeCurrent(first);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  Window* second = host->OpenWindow(Request(16, 16, 2), &error);
  ASSERT_NE(second, nullptr) << error;
  // Still drawing into the first window: its 32x32 buffer reads back red.
  unsigned char pixel[4] = {};
  glReadPixels(31, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[2], 0);
  host->CloseWindow(first);  // closing the current one leaves none current
  DrawAndCheck(*host, second, 16, 16);
  host->CloseWindow(second);
}

// (The offscreen driver's surfaces are single-buffered whatever is asked, so
// only the buffers that a window never gets unasked are checked here.)
TEST(HostWindow, NoDepthOrStencilBufferUnlessTheFlagsAskForOne) {
  auto host = MakeSdlHost();
  std::string error;
  Window* window = host->OpenWindow(Request(16, 16, 0), &error);
  ASSERT_NE(window, nullptr) << error;
  host->MakeCurrent(window);
  GLint depthBits = -1, stencilBits = -1;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  EXPECT_EQ(depthBits, 0);
  EXPECT_EQ(stencilBits, 0);
  host->CloseWindow(window);
}

TEST(HostWindow, FullScreenTakesOnlyAModeTheDisplayHas) {
  auto host = MakeSdlHost();
  const auto modes = host->DisplayModes();
  ASSERT_FALSE(modes.empty());
  for (const auto& mode : modes) EXPECT_GE(mode.depth, 16);

  WindowRequest missing = Request(modes[0].width + 1, modes[0].height, 2);
  missing.depth = modes[0].depth;
  std::string error;
  try {
    host->OpenWindow(missing, &error);
    ADD_FAILURE() << "a mode the display does not have was accepted";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "GLGraphicsDriver failed to set display mode");
  }

  // A listed mode at a refresh rate it does not have falls back to any rate.
  WindowRequest listed = Request(modes[0].width, modes[0].height, 2);
  listed.depth = modes[0].depth;
  listed.hertz = 1;
  Window* window = host->OpenWindow(listed, &error);
  ASSERT_NE(window, nullptr) << error;
  DrawAndCheck(*host, window, modes[0].width, modes[0].height);
  host->CloseWindow(window);
}

TEST(HostWindow, VirtualHostOpensWindowsAtNoVirtualCost) {
  auto host = MakeVirtualHost(5000, {});
  std::string error;
  Window* window = host->OpenWindow(Request(40, 30, 2), &error);
  ASSERT_NE(window, nullptr) << error;
  DrawAndCheck(*host, window, 40, 30);
  host->CloseWindow(window);
  EXPECT_EQ(host->MilliClock(), 5000);
}

}  // namespace
}  // namespace engine::host
