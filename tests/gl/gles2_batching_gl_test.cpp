// The OpenGL ES 2.0 driver's batching, counted in draw calls and read back:
// quads of one texture go out together however many there are (a lane holds
// 16,384 and the next starts where it ends), a line of text is one draw call
// with the built-in font and with a font from a file, and the glyphs' shared
// textures go when the last glyph in them does. That both drivers draw the
// same pixels is drivers_agree_gl_test's part.
#include <gtest/gtest.h>

#include <string>

#include "draw/font.h"
#include "draw/gles2/gles2_texture_atlas.h"
#include "font_files/font_loading.h"
#include "gl/gl_fixture.h"
#include "io/io_error.h"
#include "unit/file_corpus.h"

namespace engine {
namespace {

using file_corpus::DejaVuSans;
using testing::Rgb;

class ES2Batching : public ::testing::Test {
protected:
  void SetUp() override {
    ResetModulesForTests();
    InitModules();
    ASSERT_TRUE(SelectDrawingDriver(DrawingDriver::OpenGLES2));
    ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0)) << LastGraphicsError();
    SetBlend(BlendAlpha);
    FlushDrawing();
  }
  void TearDown() override {
    CloseOpenedGraphics();
    ResetModulesForTests();
  }

  // Draw calls that `draw` makes, flushed.
  template <typename Draw>
  static long long DrawCalls(Draw draw) {
    FlushDrawing();
    const long long before = ES2DrawCalls();
    draw();
    FlushDrawing();
    return ES2DrawCalls() - before;
  }
};

TEST_F(ES2Batching, QuadsOfOneTextureGoOutTogetherBeyondOneLanesWorth) {
  // 16,385 one-pixel squares: a lane's worth and one more, every one drawn.
  constexpr int kSquares = 16385;
  EXPECT_EQ(DrawCalls([] {
              for (int i = 0; i < kSquares; ++i)
                DrawRect(static_cast<float>(i % 800), static_cast<float>(i / 800), 1, 1);
            }),
            2);
  std::vector<uint8_t> raw(800 * 21 * 4);
  glReadPixels(0, 600 - 21, 800, 21, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  int lit = 0;
  for (size_t i = 0; i < raw.size(); i += 4) lit += raw[i] == 255;
  EXPECT_EQ(lit, kSquares);

  auto image = CreateImage(8, 8, 1, 0);
  EXPECT_EQ(DrawCalls([&] {
              for (int i = 0; i < 1000; ++i) {
                SetColor(i & 255, 255, 128);  // a tint of its own each
                DrawImage(image, static_cast<float>(i % 700), static_cast<float>(i % 500), 0);
              }
            }),
            1);
}

TEST_F(ES2Batching, ALineOfTextIsOneDrawCall) {
  EXPECT_EQ(DrawCalls([] { DrawText(u"The quick brown fox: 0123456789!", 10, 10); }), 1);
  auto font = LoadImageFont(DejaVuSans(), 24, 0);
  ASSERT_TRUE(font) << LastIOError();
  SetImageFont(font);
  EXPECT_EQ(DrawCalls([] { DrawText(u"The quick brown fox: 0123456789!", 10, 40); }), 1);
  // Over sprites of another texture: the sprites, then the line.
  auto image = CreateImage(32, 32, 1, 0);
  EXPECT_EQ(DrawCalls([&] {
              for (int i = 0; i < 50; ++i) DrawImage(image, 5.0f * i, 30, 0);
              DrawText(u"Height: 12 m", 10, 40);
            }),
            2);
}

TEST_F(ES2Batching, SharedTexturesGoWithTheirLastGlyph) {
  DrawText(u"x", 0, 0);
  FlushDrawing();
  const int pages = ES2AtlasPages();
  EXPECT_GE(pages, 1);
  auto font = LoadImageFont(DejaVuSans(), 250, 0);  // glyphs large enough to fill pages
  ASSERT_TRUE(font) << LastIOError();
  SetImageFont(font);
  DrawText(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@%&", 0, 0);
  FlushDrawing();
  EXPECT_GT(ES2AtlasPages(), pages + 1);
  const int queued = QueuedES2TextureDeletions();
  SetImageFont(nullptr);
  font.reset();
  EXPECT_EQ(ES2AtlasPages(), pages);
  EXPECT_GT(QueuedES2TextureDeletions(), queued);
}

}  // namespace
}  // namespace engine
