// The hosts' OpenGL windows under SDL's offscreen driver: a compatibility
// context where immediate mode draws, the pixel format the flags ask for, the
// client size, which context is current, the full-screen mode rule, and how
// the SDL host turns SDL's key events into key messages.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Key events queued together (one pump takes them all) are handed over with
// the modifiers as each key left them, not as they are once the pump is done;
// Control with a letter types its control character.
TEST(HostWindow, SdlKeyMessagesCarryTheModifiersOfTheirOwnKey) {
  auto host = MakeSdlHost();
  std::string error;
  Window* window = host->OpenWindow(Request(16, 16, 2), &error);
  ASSERT_NE(window, nullptr) << error;
  host->MakeCurrent(window);
  const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  auto push = [id](Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  push(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
  push(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE);
  push(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
  push(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL);
  push(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);

  struct Seen {
    MessageKind kind;
    int code;  // key, or the character of a Char
    int modifiers;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  host->SetMessageHandler([&](const Message& m) {
    const int code = m.kind == MessageKind::Char ? m.character : m.key;
    seen.push_back({m.kind, code, m.modifiers});
  });
  host->Pump();
  const std::vector<Seen> expected = {
      {MessageKind::KeyDown, 16, ModShift},   {MessageKind::KeyUp, 16, 0},
      {MessageKind::KeyDown, 17, ModControl}, {MessageKind::KeyDown, 65, ModControl},
      {MessageKind::Char, 1, ModControl},     {MessageKind::KeyUp, 17, 0},
  };
  EXPECT_EQ(seen, expected);
  host->SetMessageHandler(nullptr);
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
