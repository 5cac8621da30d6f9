// A real 800x600 display on OpenGL (SDL's offscreen driver) for the drawing
// tests, and helpers to read the back buffer and textures back.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/program.h"
#include "display/graphics.h"
#include "draw/flat2d.h"
#include "draw/gl/gl_flat2d_driver.h"

namespace engine::testing {

using Rgb = std::array<int, 3>;

class GLDisplay : public ::testing::Test {
protected:
  void SetUp() override {
    ResetModulesForTests();
    InitModules();
    ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
    ASSERT_TRUE(CurrentDrawState);
  }
  void TearDown() override {
    CloseOpenedGraphics();
    ResetModulesForTests();
  }

  // The back buffer's RGB at (x, y), y down.
  static Rgb Pixel(int x, int y) {
    uint8_t p[4] = {};
    glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  // A rectangle of the back buffer as RGB rows, top row first.
  static std::vector<Rgb> Pixels(int x, int y, int w, int h) {
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 600 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<Rgb> out(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        const uint8_t* p = &raw[(static_cast<size_t>(h - 1 - row) * w + col) * 4];
        out[static_cast<size_t>(row) * w + col] = {p[0], p[1], p[2]};
      }
    return out;
  }
};

// A texture's level as RGBA bytes, row 0 first. Binds through the driver's
// cache so that later draws still bind what they need.
inline std::vector<uint8_t> TextureLevel(unsigned name, int level, int* w, int* h) {
  BindTexture(name);
  GLint tw = 0, th = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &tw);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &th);
  std::vector<uint8_t> texels(static_cast<size_t>(tw) * th * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  *w = tw;
  *h = th;
  return texels;
}

}  // namespace engine::testing
