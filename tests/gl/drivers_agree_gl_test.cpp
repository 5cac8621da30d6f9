// The two drawing drivers give the same bytes: each scene is drawn once with
// the OpenGL 1.1 driver and once with the OpenGL ES 2.0 driver on a fresh
// display, and the whole back buffers are compared.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/program.h"
#include "display/graphics.h"
#include "draw/draw_layer.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "font_files/font_loading.h"
#include "gl/gl_fixture.h"
#include "unit/file_corpus.h"

namespace engine {
namespace {

// Module state is reset before and after each draw, so both drivers start from the same defaults
// even though scenes leave settings such as blend, viewport and virtual resolution changed.
std::vector<uint8_t> DrawWith(DrawingDriver driver, const std::function<void()>& scene) {
  ResetModulesForTests();
  InitModules();
  EXPECT_TRUE(SelectDrawingDriver(driver));
  EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, 0)) << LastGraphicsError();
  scene();
  // Queued drawing is flushed so every primitive of the scene is in the back buffer before it is
  // read.
  FlushDrawing();
  // 800 * 600 pixels at 4 bytes each, 1,920,000 bytes.
  std::vector<uint8_t> pixels(800 * 600 * 4);
  // Each row is 3200 bytes, a multiple of 4, so this alignment leaves no padding between rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // glReadPixels returns rows from the bottom of the display upward; the comparison below turns
  // them back.
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  CloseOpenedGraphics();
  ResetModulesForTests();
  return pixels;
}

PixmapRef Gradient(int w, int h) {
  auto p = TPixmap::Create(w, h, PixelFormatRGBA8888, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // v falls from 255 on row 0 to 1 on row 599 of a 600-row gradient (599 * 255 / 600 = 254 in
      // integers). Row 0 is red 255, green 255 - 127 = 128, blue 85.
      const int v = 255 - y * 255 / h;
      p->WritePixel(x, y, static_cast<int>(0xFF000000u | v << 16 | (255 - v / 2) << 8 | v / 3));
    }
  return p;
}

// A picture with colour, alpha and a mask colour (pure black) in it.
PixmapRef Sprite(int w, int h) {
  auto p = TPixmap::Create(w, h, PixelFormatRGBA8888, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int r = x * 255 / w, g = y * 255 / h, b = (x ^ y) * 16 & 255;
      // Alpha is 0 wherever (x + y) is a multiple of 7; otherwise it runs from 128 to 255.
      const int a = (x + y) % 7 == 0 ? 0 : 255 - ((x * 3 + y) & 127);
      // 4x4 blocks where (x / 4 + y / 4) % 5 == 0, such as x and y 0 to 3, are opaque black, the
      // mask colour, and these override the other pixels' alpha.
      p->WritePixel(x, y,
                    (x / 4 + y / 4) % 5 == 0
                        ? static_cast<int>(0xFF000000u)
                        : static_cast<int>(static_cast<unsigned>(a) << 24 | r << 16 | g << 8 | b));
    }
  return p;
}

void Shapes() {
  const float star[] = {0, -40, 12,  -12, 40,  -10, 16,  8,   26,  40,
                        0, 20,  -26, 40,  -16, 8,   -40, -10, -12, -12};
  // Six copies with growing rotation, scale and handle; the 0.37 and 0.61 steps keep the positions
  // off whole pixels.
  for (int i = 0; i < 6; ++i) {
    SetColor(40 * i, 255 - 30 * i, 90 + 25 * i);
    SetRotation(17.5f * i);
    SetScale(1 + 0.3f * i, 1.7f - 0.2f * i);
    SetHandle(3.25f * i, -2.5f * i);
    const float x = 60.0f + 125.0f * i + 0.37f * i, y = 50.0f + 0.61f * i;
    DrawRect(x, y, 31.5f, 17.25f);
    DrawOval(x, y + 90, 40.5f + 9 * i, 22.0f + 3 * i);
    DrawOval(x, y + 150, 4 + i, 3 + i);
    SetOrigin(x + 20, y + 260);
    // std::size(star) is 20, the number of floats, for the star's ten points.
    DrawPoly(star, static_cast<int>(std::size(star)));
    // The origin is put back so the lines and point after it are not offset.
    SetOrigin(0, 0);
    SetLineWidth(1 + 0.75f * i);
    DrawLine(x - 20, y + 330, x + 60, y + 370 - 9 * i, i % 2);
    DrawLine(x, y + 400, x, y + 440, 1);
    Plot(x + 0.5f * i, y + 470 + 0.25f * i);
  }
}

void BlendModes() {
  DrawPixmap(Gradient(800, 600), 0, 0);
  int row = 0;
  for (int mode : {1, 2, 3, 4, 5, 9}) {  // every blend mode, and one that is none
    SetBlend(mode);
    int column = 0;
    // 0.49 and 0.5 sit either side of one half, so the drivers must agree on both.
    for (float alpha : {0.0f, 0.3f, 0.49f, 0.5f, 0.7f, 1.0f}) {
      SetAlpha(alpha);
      SetColor(200 - 20 * column, 60 + 30 * row, 150);
      // Six columns 130 pixels apart and six rows 95 apart, one row for each blend mode.
      const float x = 20.0f + 130 * column, y = 15.0f + 95 * row;
      SetRotation(10.0f * column);
      DrawRect(x, y, 60, 30);
      DrawOval(x + 50, y + 20, 50, 40);
      DrawLine(x, y + 70, x + 100, y + 80);
      DrawText(u"Blend", x, y + 40);
      ++column;
    }
    ++row;
  }
}

void Images() {
  DrawPixmap(Gradient(800, 600), 0, 0);
  SetBlend(BlendAlpha);
  const int flagSets[] = {0, ImageFlagFilter, ImageFlagMask, ImageFlagMask | ImageFlagFilter,
                          ImageFlagFilter | ImageFlagMipmap};
  int row = 0;
  for (int flags : flagSets) {
    auto img = LoadImage(Sprite(37, 23), flags);
    // With the handle centred, rotation and scale act about the middle of the sprite.
    CenterImageHandle(img);
    int column = 0;
    for (float scale : {1.0f, 0.37f, 2.5f, 1.3f}) {
      // Odd columns stretch y by another 1.5 times, so scaling is not uniform.
      SetRotationScale(23.0f * column - 30, scale, scale * (column % 2 ? 1.5f : 1.0f));
      SetColor(255, 255 - 40 * column, 200 + 10 * row);
      SetAlpha(1.0f - 0.15f * column);
      DrawImage(img, 80.0f + 190 * column + 0.5f * row, 60.0f + 115 * row + 0.25f * column, 0);
      ++column;
    }
    ++row;
  }
  SetRotationScale(0, 1, 1);
  SetBlend(BlendAlphaTest);
  // Tiled from (13, -7) with the mask flag, so the tiles cover the display from beyond its top
  // edge.
  DrawImageTiled(LoadImage(Sprite(50, 40), ImageFlagMask), 13, -7, 0);
}

void TextAndViewport() {
  SetClsColor(30, 40, 50);
  Cls();
  // Both the second Cls and the text below are clipped to this 500x300 area.
  SetViewport(100, 80, 500, 300);
  SetClsColor(90, 20, 20);
  Cls();
  SetScale(3, 2);
  SetRotation(12);
  SetColor(250, 240, 120);
  DrawText(u"Clipped by the viewport: 0123456789", 60, 120);
  SetViewport(0, 0, 800, 600);
  // At 400x300 each unit is two display pixels, so the line from (10, 10) to (390, 290) nearly
  // spans the display.
  SetVirtualResolution(400, 300);
  SetRotationScale(-8, 1, 1);
  DrawText(u"Half resolution", 20, 250);
  DrawRect(300.5f, 20.25f, 60, 33);
  DrawLine(10, 10, 390, 290);
  Plot(200, 150);
  SetVirtualResolution(800, 600);
  // 700 + 64 and 560 + 48 pass the right and bottom edges; the next pixmap starts beyond the left
  // and top edges.
  DrawPixmap(Sprite(64, 48), 700, 560);  // partly off the display
  DrawPixmap(Sprite(64, 48), -20, -10);
  // The grabbed area holds what the scene has drawn so far, so the drivers must also agree on
  // reading back.
  auto grabbed = LoadImage(GrabPixmap(50, 60, 300, 200), ImageFlagFilter);
  SetRotationScale(30, 0.8f, 0.8f);
  DrawImage(grabbed, 560, 300, 0);
}

// Points anywhere in a pixel, at the display's resolution and at one that
// does not divide it, where they land on pixel edges and corners too.
void Points() {
  for (const float width : {800.0f, 400.0f, 533.0f}) {
    // Heights 600, 300 and 399.75; 533 does not divide 800.
    SetVirtualResolution(width, width * 0.75f);
    // Green is 32, 144 and 21 for the three widths.
    SetColor(255, static_cast<int>(width) & 255, 90);
    for (int i = 0; i < 400; ++i) {
      const int column = i % 40, row = i / 40;  // 40 points a row
      // The offset (width - 400) * 0.6 is 240, 0 and 79.8 virtual units, so the three sets sit in
      // different places.
      const float x = 10.0f + static_cast<float>(column) * 4.77f + (width - 400) * 0.6f;
      const float y = 10.0f + static_cast<float>(row) * 3.25f;
      // Offsets up to 0.75 in x and 1.0 in y move points onto pixel edges and corners.
      Plot(x + (i % 7) * 0.125f, y + (i % 5) * 0.25f);
    }
  }
}

// Points blended over each other, over shapes and under them, in every
// blend mode: the same pixel plotted again must blend again.
void PointsBlended() {
  DrawPixmap(Gradient(800, 600), 0, 0);
  int band = 0;
  for (int mode : {1, 2, 3, 4, 5}) {
    SetBlend(mode);
    for (int pass = 0; pass < 3; ++pass) {
      // Alphas 0.25, 0.55 and 0.85 over the same 300 pixels, so each pass blends over the one
      // before.
      SetAlpha(0.25f + 0.3f * pass);
      for (int i = 0; i < 300; ++i) {
        SetColor(i * 7 & 255, 80 * pass, 255 - i);
        const int column = i % 60, row = i / 60;  // 60 points a row
        Plot(static_cast<float>(20 + column), static_cast<float>(20 + band * 110 + row));
      }
    }
    for (int pass = 0; pass < 3; ++pass) {
      SetColor(40, 200, 90);
      DrawRect(50.0f + pass * 10, 15.0f + band * 110, 12, 30);
      DrawLine(10, 22.0f + band * 110 + pass, 120, 22.0f + band * 110 + pass);
      SetColor(250, 20, 90 * pass);
      // Plotted again on every pass over the rectangle and line just drawn there.
      for (int i = 0; i < 40; ++i) Plot(static_cast<float>(45 + i), 25.0f + band * 110);
    }
    ++band;
  }
}

// Every kind of primitive over every other, half transparent: the order in
// which they were called shows wherever they overlap.
void Layers() {
  SetBlend(BlendAlpha);
  auto sprite = LoadImage(Sprite(37, 23), ImageFlagFilter);
  // Twelve groups, each drawing image, rectangle, line, image, text, points and oval in that
  // order, half transparent.
  for (int i = 0; i < 12; ++i) {
    const float x = 30.0f + 60 * i, y = 40.0f + 37 * (i % 4);
    SetAlpha(0.6f);
    SetColor(255, 255, 255);
    DrawImage(sprite, x, y, 0);
    SetColor(200, 40 * (i % 6), 90);
    DrawRect(x + 10, y + 5, 30, 20);
    SetLineWidth(1.0f + (i % 3));
    DrawLine(x - 5, y + 12, x + 50, y + 18);
    SetColor(255, 255, 255);
    DrawImage(sprite, x + 20, y + 10, 0);
    SetColor(30, 250, 200);
    DrawText(u"ab", x + 5, y + 8);
    for (int k = 0; k < 30; ++k) Plot(x + k, y + 14);
    DrawOval(x + 25, y, 20, 30);
  }
}

void BadInput() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Drawn before any bad value, and the text at the end after all of them, so both drivers have
  // ordinary pixels to agree on besides whatever the bad calls leave.
  DrawRect(20, 20, 50, 50);
  DrawOval(0, 0, inf, inf);
  DrawOval(nan, 0, 10, nan);
  DrawOval(100, 100, 1e30f, 1e30f);
  DrawRect(nan, inf, 10, 10);
  DrawLine(0, 0, inf, nan, 1);
  Plot(nan, inf);
  // Seven floats are an odd count; the call with 4 uses two points.
  const float odd[] = {0, 0, 10, 0, 0, 10, 5};
  DrawPoly(odd, 7);
  DrawPoly(odd, 4);
  DrawPoly(nullptr, 6);
  SetLineWidth(nan);
  DrawLine(30, 300, 200, 310);
  SetLineWidth(-3);
  DrawLine(30, 320, 200, 330);
  SetRotation(nan);
  DrawRect(300, 300, 10, 10);
  SetRotation(0);
  SetScale(inf, 0);
  DrawRect(310, 310, 10, 10);
  SetScale(1, 1);
  // The largest and smallest int as viewport width and height.
  SetViewport(0, 0, 2147483647, -2147483647 - 1);
  SetVirtualResolution(0, nan);
  DrawRect(400, 400, 20, 20);
  SetVirtualResolution(800, 600);
  SetViewport(0, 0, 800, 600);
  // A 0x0 pixmap made into an image.
  DrawImage(LoadImage(TPixmap::Create(0, 0, PixelFormatRGBA8888, 4), 0), 10, 10, 0);
  DrawText(u"after it all", 500, 500);
}

// Text in a font from a file, turned and scaled, and glyph images drawn
// through regions inside them and reaching beyond their edges.
void FileFontText() {
  auto font = LoadImageFont(file_corpus::DejaVuSans(), 28, 0);
  // If the font cannot be loaded the scene draws nothing, and only the opened display's contents
  // are compared.
  if (!font) return;
  DrawPixmap(Gradient(800, 600), 0, 0);
  SetBlend(BlendAlpha);
  SetImageFont(font);
  for (int i = 0; i < 5; ++i) {
    SetColor(255, 200 - 30 * i, 60 * i);
    SetRotationScale(-20.0f + 11.5f * i, 0.6f + 0.45f * i, 0.8f + 0.3f * i);
    DrawText(u"Quartz glyph, jinx 0.5", 20.0f + 7.3f * i, 40.0f + 110 * i + 0.37f * i);
  }
  SetRotationScale(0, 1, 1);
  // The glyph image for 'W', drawn directly below.
  const ImageRef glyph = font->LoadGlyph(font->CharToGlyph('W'))->Pixels();
  SetColor(255, 255, 255);
  DrawImageRegion(glyph, 600, 40, 40, 40, 2, 3, 10, 12, 0, 0, 0);     // inside
  DrawImageRegion(glyph, 600, 100, 60, 60, -4, -2, 40, 40, 0, 0, 0);  // beyond every edge
  DrawImageRegion(glyph, 600, 180, 50, 50, 20, 0, -20, 20, 0, 0, 0);  // mirrored, inside
  SetRotationScale(33, 2.5f, 1.5f);
  DrawImage(glyph, 650, 300, 0);
  // Drawn twice in the same place, so it blends over itself.
  DrawImage(glyph, 650, 300, 0);
  SetImageFont(nullptr);
}

struct Scene {
  const char* name;
  void (*draw)();
};

const Scene kScenes[] = {
    {"ShapesUnderTransforms", Shapes},
    {"EveryBlendMode", BlendModes},
    {"ImagesOfEveryKind", Images},
    {"TextViewportAndResolution", TextAndViewport},
    {"Points", Points},
    {"PointsBlended", PointsBlended},
    {"LayersOfEveryKind", Layers},
    {"BadInput", BadInput},
    {"FileFontText", FileFontText},
};

// Lets gtest print a scene by its name.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class DriversAgree : public ::testing::TestWithParam<Scene> {};

TEST_P(DriversAgree, Scene) {
  const Scene& scene = GetParam();
  SCOPED_TRACE(scene.name);
  const std::vector<uint8_t> gl1 = DrawWith(DrawingDriver::OpenGL, scene.draw);
  const std::vector<uint8_t> es2 = DrawWith(DrawingDriver::OpenGLES2, scene.draw);
  int differing = 0, largest = 0, firstX = -1, firstY = -1;
  for (size_t i = 0; i < gl1.size(); i += 4) {
    int d = 0;
    // Only red, green and blue are compared; alpha is ignored. d is the largest channel difference
    // of the pixel.
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(gl1[i + c] - es2[i + c]));
    if (d == 0) continue;
    if (differing++ == 0) {
      firstX = static_cast<int>(i / 4 % 800);
      // Buffer rows count from the bottom, so row r is display y 599 - r.
      firstY = 599 - static_cast<int>(i / 4 / 800);
    }
    largest = std::max(largest, d);
  }
  EXPECT_EQ(differing, 0) << "largest difference " << largest << ", first at " << firstX << ","
                          << firstY;
}

// Each instantiated case is named after its scene.
std::string SceneName(const ::testing::TestParamInfo<Scene>& scene) { return scene.param.name; }
INSTANTIATE_TEST_SUITE_P(, DriversAgree, ::testing::ValuesIn(kScenes), SceneName);

}  // namespace
}  // namespace engine
