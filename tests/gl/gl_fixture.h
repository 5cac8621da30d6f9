// A real 800x600 display on OpenGL (SDL's offscreen driver) for the drawing
// tests, once per drawing driver (OpenGL 1.1 and OpenGL ES 2.0), and helpers
// to read the back buffer and textures back whichever driver drew them.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/program.h"
#include "display/graphics.h"
#include "draw/draw_layer.h"
#include "draw/flat2d.h"
#include "draw/gl/gl_flat2d_driver.h"
#include "draw/gl/gl_image_frame.h"
#include "draw/gles2/gles2_flat2d_driver.h"
#include "draw/gles2/gles2_image_frame.h"

// Framebuffer objects, for reading textures back under OpenGL ES (the GL
// library exports them; <GL/gl.h> declares them only when asked before its
// first inclusion).
extern "C" {
void glGenFramebuffers(GLsizei n, GLuint* framebuffers);
void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
void glBindFramebuffer(GLenum target, GLuint framebuffer);
void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                            GLint level);
GLenum glCheckFramebufferStatus(GLenum target);
}

namespace engine::testing {

using Rgb = std::array<int, 3>;

// Both drawing drivers, for INSTANTIATE_TEST_SUITE_P: tests are named
// Suite.Test/gl1 and Suite.Test/gles2.
inline auto DrawingDrivers() {
  return ::testing::Values(DrawingDriver::OpenGL, DrawingDriver::OpenGLES2);
}
inline std::string DrawingDriverTestName(const ::testing::TestParamInfo<DrawingDriver>& info) {
  return DrawingDriverName(info.param);
}
#define DRAWING_DRIVER_TESTS(Suite)                                      \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::engine::testing::DrawingDrivers(), \
                           ::engine::testing::DrawingDriverTestName)

class GLDisplay : public ::testing::TestWithParam<DrawingDriver> {
protected:
  void SetUp() override {
    ResetModulesForTests();
    InitModules();
    ASSERT_TRUE(SelectDrawingDriver(GetParam()));
    ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0)) << LastGraphicsError();
    ASSERT_TRUE(CurrentDrawState);
  }
  void TearDown() override {
    CloseOpenedGraphics();
    ResetModulesForTests();
  }

  static bool OnOpenGL1() { return GetParam() == DrawingDriver::OpenGL; }

  // The back buffer's RGB at (x, y), y down.
  static Rgb Pixel(int x, int y) {
    FlushDrawing();  // a batching driver sends its batch
    uint8_t p[4] = {};
    glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  // A rectangle of the back buffer as RGB rows, top row first.
  static std::vector<Rgb> Pixels(int x, int y, int w, int h) {
    FlushDrawing();  // a batching driver sends its batch
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, 600 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Rgb> out(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        const uint8_t* p = &raw[(static_cast<size_t>(h - 1 - row) * w + col) * 4];
        out[static_cast<size_t>(row) * w + col] = {p[0], p[1], p[2]};
      }
    return out;
  }

  // Clears the back buffer to black, the scissor and blend state untouched.
  static void ClearBuffer() {
    FlushDrawing();  // a batching driver sends its batch
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

// The texture of an image frame, whichever driver made it.
struct FrameTexture {
  unsigned name = 0;
  float u1 = 0, v1 = 0, uscale = 0, vscale = 0;
  int seq = 0;
  explicit operator bool() const { return name != 0; }
};

inline FrameTexture TextureOf(const ImageFrameRef& frame) {
  if (auto gl = std::dynamic_pointer_cast<TGLImageFrame>(frame))
    return {static_cast<unsigned>(gl->name), gl->u1, gl->v1, gl->uscale, gl->vscale, gl->seq};
  if (auto es = std::dynamic_pointer_cast<TGLES2ImageFrame>(frame))
    return {static_cast<unsigned>(es->name), es->u1, es->v1, es->uscale, es->vscale, es->seq};
  return {};
}

// Binds a texture through the driver's own cache, so that later draws still
// bind what they need.
inline void BindForQuery(unsigned name) {
  FlushDrawing();
  if (CurrentGraphicsDriver() == GLES2Flat2DDriverInstance()) {
    BindES2Texture(name);
  } else {
    BindTexture(name);
  }
}

// A texture's level as RGBA bytes, row 0 first. OpenGL ES has no way to ask
// a texture's size or read it directly: there the size follows from the
// frame's scale, and the level is read through a framebuffer object.
inline std::vector<uint8_t> TextureLevel(const FrameTexture& t, int level, int* w, int* h) {
  BindForQuery(t.name);
  std::vector<uint8_t> texels;
  if (CurrentGraphicsDriver() != GLES2Flat2DDriverInstance()) {
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &th);
    texels.resize(static_cast<size_t>(tw) * th * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    *w = tw;
    *h = th;
    return texels;
  }
  const int tw = std::max(static_cast<int>(std::lround(1.0f / t.uscale)) >> level, 1);
  const int th = std::max(static_cast<int>(std::lround(1.0f / t.vscale)) >> level, 1);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, level);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  texels.resize(static_cast<size_t>(tw) * th * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  *w = tw;
  *h = th;
  return texels;
}

// The driver's texture sizing and its deferred-deletion list.
inline void FitDriverTextureSize(int* w, int* h) {
  if (CurrentGraphicsDriver() == GLES2Flat2DDriverInstance()) {
    FitES2TextureSize(w, h);
  } else {
    FitTextureSize(w, h);
  }
}
inline int QueuedDriverTextureDeletions() {
  return CurrentGraphicsDriver() == GLES2Flat2DDriverInstance() ? QueuedES2TextureDeletions()
                                                                : QueuedTextureDeletions();
}

}  // namespace engine::testing
