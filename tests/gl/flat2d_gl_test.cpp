// The drawing state and primitives on real OpenGL, read back from the back
// buffer: the state after opening, clear and the scissor, the filtered blend
// mode, colour and alpha clamping, drawing held back by a driver reaching
// OpenGL before a wait or a present, points, rectangles with handle, rotation
// and scale, lines, polygons, ovals, and the bytes of every blend mode.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "display/clock.h"
#include "display/hooks.h"
#include "gl/gl_fixture.h"

namespace engine {
namespace {

using testing::GLDisplay;
using testing::Rgb;

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

class Flat2DGL : public GLDisplay {
protected:
  // Lit (non-black) pixels of a rectangle of the back buffer.
  static int CountLit(int x, int y, int w, int h) {
    int lit = 0;
    for (const Rgb& p : Pixels(x, y, w, h)) lit += p != kBlack;
    return lit;
  }
};

bool Enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

TEST_P(Flat2DGL, TheStateRightAfterOpening) {
  int r = -1, g = -1, b = -1;
  GetColor(&r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), kWhite);
  GetClsColor(&r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), kBlack);
  EXPECT_EQ(GetAlpha(), 1.0f);
  EXPECT_EQ(GetBlend(), BlendAlphaTest);
  EXPECT_EQ(GetRotation(), 0.0f);
  float sx = 0, sy = 0;
  GetScale(&sx, &sy);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(sy, 1.0f);
  int vx = -1, vy = -1, vw = -1, vh = -1;
  GetViewport(&vx, &vy, &vw, &vh);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  EXPECT_EQ(vw, 800);
  EXPECT_EQ(vh, 600);

  // OpenGL agrees: no blending, no scissor, and the buffer shows the clear
  // colour; the fixed-function state has the alpha test on and white.
  EXPECT_FALSE(Enabled(GL_BLEND));
  EXPECT_FALSE(Enabled(GL_SCISSOR_TEST));
  if (OnOpenGL1()) {
    EXPECT_TRUE(Enabled(GL_ALPHA_TEST));
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[3], 1.0f);
  }
  EXPECT_EQ(CountLit(0, 0, 800, 600), 0);

  // One unit is one pixel with (0, 0) at the top left.
  DrawRect(0, 0, 1, 1);
  DrawRect(799, 599, 1, 1);
  EXPECT_EQ(Pixel(0, 0), kWhite);
  EXPECT_EQ(Pixel(799, 599), kWhite);
  EXPECT_EQ(CountLit(0, 0, 800, 600), 2);
}

TEST_P(Flat2DGL, ClearObeysTheViewport) {
  SetViewport(100, 100, 200, 100);
  SetClsColor(255, 255, 255);
  Cls();
  EXPECT_EQ(Pixel(100, 100), kWhite);
  EXPECT_EQ(Pixel(299, 199), kWhite);
  EXPECT_EQ(Pixel(99, 100), kBlack);
  EXPECT_EQ(Pixel(100, 99), kBlack);
  EXPECT_EQ(Pixel(300, 199), kBlack);
  EXPECT_EQ(Pixel(299, 200), kBlack);
  EXPECT_EQ(CountLit(0, 0, 800, 600), 200 * 100);

  // Drawing is clipped the same way; the full display switches clipping off.
  SetClsColor(0, 0, 0);
  SetViewport(0, 0, 800, 600);
  EXPECT_FALSE(Enabled(GL_SCISSOR_TEST));
  Cls();
  SetViewport(10, 20, 100, 50);
  EXPECT_TRUE(Enabled(GL_SCISSOR_TEST));
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ((std::vector<int>{box[0], box[1], box[2], box[3]}),
            (std::vector<int>{10, 530, 100, 50}));
  DrawRect(0, 0, 800, 600);
  EXPECT_EQ(CountLit(0, 0, 800, 600), 100 * 50);
  EXPECT_EQ(Pixel(10, 20), kWhite);
  EXPECT_EQ(Pixel(109, 69), kWhite);
}

// The back buffer's RGB at (x, y) as OpenGL has it now: no flush first.
Rgb PixelWithoutFlush(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// Whatever a driver holds back reaches OpenGL whenever the picture may be
// shown: before the program waits (a web page shows its canvas then) and
// before FlipHook, which sees the finished frame.
TEST_P(Flat2DGL, DrawingReachesOpenGLBeforeAWaitAndBeforeTheFlipHook) {
  DrawRect(10, 10, 20, 20);
  DelayMillis(0);
  EXPECT_EQ(PixelWithoutFlush(15, 15), kWhite);

  static Rgb seenByHook;
  seenByHook = kBlack;
  AddHookFunction(
      FlipHook(),
      [](int, const ObjectRef& data, const ObjectRef&) {
        seenByHook = PixelWithoutFlush(105, 105);
        return data;
      },
      nullptr, 0);
  DrawRect(100, 100, 20, 20);
  FlipGraphics(0);
  EXPECT_EQ(seenByHook, kWhite);
}

TEST_P(Flat2DGL, ARepeatedBlendModeReachesOpenGLOnce) {
  SetBlend(BlendAlpha);
  EXPECT_TRUE(Enabled(GL_BLEND));
  // Behind the driver's back: a second SetBlend(3) must not touch OpenGL.
  glDisable(GL_BLEND);
  SetBlend(BlendAlpha);
  EXPECT_FALSE(Enabled(GL_BLEND));
  SetBlend(BlendOpaque);
  SetBlend(BlendAlpha);
  EXPECT_TRUE(Enabled(GL_BLEND));
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  glGetIntegerv(GL_BLEND_DST_RGB, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(GetBlend(), BlendAlpha);
}

TEST_P(Flat2DGL, AlphaIsClampedForOpenGLButKeptAsGiven) {
  struct Case {
    float alpha;
    int byte;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SetBlend(BlendAlpha);
  for (const Case c : {Case{1.5f, 255}, Case{-0.2f, 0}, Case{0.5f, 127}, Case{nan, 0},
                       Case{-std::numeric_limits<float>::infinity(), 0}}) {
    SCOPED_TRACE(c.alpha);
    SetAlpha(c.alpha);
    // White blended over black at alpha byte a is a.
    Cls();
    DrawRect(10, 10, 4, 4);
    EXPECT_EQ(Pixel(11, 11), (Rgb{c.byte, c.byte, c.byte}));
    if (std::isnan(c.alpha)) {
      EXPECT_TRUE(std::isnan(GetAlpha()));
    } else {
      EXPECT_EQ(GetAlpha(), c.alpha);
    }
  }
}

TEST_P(Flat2DGL, ColoursAreClampedForOpenGLButKeptAsGiven) {
  SetBlend(BlendOpaque);
  SetColor(300, -5, 128);
  DrawRect(10, 10, 5, 5);
  EXPECT_EQ(Pixel(12, 12), (Rgb{255, 0, 128}));
  int r = 0, g = 0, b = 0;
  GetColor(&r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{300, -5, 128}));

  SetClsColor(-1, 256, 64);
  Cls();
  EXPECT_EQ(Pixel(0, 0), (Rgb{0, 255, 64}));
  GetClsColor(&r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{-1, 256, 64}));
}

TEST_P(Flat2DGL, PlotLightsExactlyItsPixelWhateverTheTransform) {
  struct Case {
    float rotation, sx, sy, hx, hy;
  };
  for (const Case c : {Case{0, 1, 1, 0, 0}, Case{33, 3, 2, 0, 0}, Case{-90, 0.5f, 4, 7, -3},
                       Case{180, -2, 1, 20, 20}}) {
    SCOPED_TRACE(c.rotation);
    Cls();
    SetRotation(c.rotation);
    SetScale(c.sx, c.sy);
    SetHandle(c.hx, c.hy);
    Plot(10, 20);
    EXPECT_EQ(Pixel(10, 20), kWhite);
    EXPECT_EQ(CountLit(0, 0, 64, 64), 1);
  }
  // The origin moves it.
  Cls();
  SetOrigin(100, 200);
  Plot(10, 20);
  EXPECT_EQ(Pixel(110, 220), kWhite);
  EXPECT_EQ(CountLit(0, 0, 800, 600), 1);
}

TEST_P(Flat2DGL, TheHandleIsThePointThatLandsOnThePositionAndTheCentreOfRotation) {
  SetHandle(10, 10);
  SetRotation(45);
  DrawRect(100, 100, 20, 20);
  float hx = 0, hy = 0;
  GetHandle(&hx, &hy);
  EXPECT_EQ(hx, 10.0f);
  EXPECT_EQ(hy, 10.0f);
  // A square of side 20 turned 45 degrees about (100, 100): a diamond whose
  // corners lie 14.1 pixels up, down, left and right of the centre.
  EXPECT_EQ(Pixel(100, 100), kWhite);
  EXPECT_EQ(Pixel(100, 87), kWhite);
  EXPECT_EQ(Pixel(100, 112), kWhite);
  EXPECT_EQ(Pixel(87, 100), kWhite);
  EXPECT_EQ(Pixel(112, 100), kWhite);
  EXPECT_EQ(Pixel(100, 84), kBlack);
  EXPECT_EQ(Pixel(116, 100), kBlack);
  // The corners of the unturned square are outside it.
  EXPECT_EQ(Pixel(91, 91), kBlack);
  EXPECT_EQ(Pixel(108, 108), kBlack);
  // Area of the diamond: 400 pixels, give or take its edges.
  EXPECT_NEAR(CountLit(80, 80, 40, 40), 400, 30);

  // SetHandle(0, 0) restores top-left anchoring.
  Cls();
  SetRotation(0);
  SetHandle(0, 0);
  DrawRect(100, 100, 20, 20);
  EXPECT_EQ(Pixel(100, 100), kWhite);
  EXPECT_EQ(Pixel(99, 99), kBlack);
  EXPECT_EQ(CountLit(80, 80, 60, 60), 400);
}

TEST_P(Flat2DGL, ScaleStretchesFromTheHandle) {
  SetScale(2, 3);
  DrawRect(0, 0, 10, 10);
  EXPECT_EQ(Pixel(0, 0), kWhite);
  EXPECT_EQ(Pixel(19, 29), kWhite);
  EXPECT_EQ(Pixel(20, 0), kBlack);
  EXPECT_EQ(Pixel(0, 30), kBlack);
  EXPECT_EQ(CountLit(0, 0, 64, 64), 20 * 30);
}

TEST_P(Flat2DGL, LinesWithAndWithoutTheirLastPixel) {
  DrawLine(20, 5, 30, 5, 1);
  for (int x = 20; x <= 30; ++x) EXPECT_EQ(Pixel(x, 5), kWhite) << x;
  EXPECT_EQ(CountLit(0, 0, 64, 16), 11);

  Cls();
  DrawLine(20, 5, 30, 5, 0);
  for (int x = 20; x < 30; ++x) EXPECT_EQ(Pixel(x, 5), kWhite) << x;
  EXPECT_EQ(Pixel(30, 5), kBlack);
  EXPECT_EQ(CountLit(0, 0, 64, 16), 10);

  // Turned and stretched, the last pixel follows the far end.
  Cls();
  SetRotation(90);
  SetScale(2, 1);
  DrawLine(40, 10, 45, 10, 1);  // 5 long, twice as long, pointing down
  EXPECT_EQ(Pixel(40, 10), kWhite);
  EXPECT_EQ(Pixel(40, 20), kWhite);
  EXPECT_EQ(Pixel(40, 21), kBlack);
  EXPECT_EQ(CountLit(0, 0, 64, 64), 11);
}

TEST_P(Flat2DGL, PolygonsAreRelativeToTheOriginAndNeedThreeWholePoints) {
  SetOrigin(0, 50);
  DrawPoly(std::vector<float>{0, 0, 10, 0, 0, 10});
  EXPECT_EQ(Pixel(0, 50), kWhite);
  EXPECT_EQ(Pixel(7, 51), kWhite);
  EXPECT_EQ(Pixel(1, 57), kWhite);
  EXPECT_EQ(Pixel(8, 52), kBlack);
  EXPECT_EQ(Pixel(10, 50), kBlack);
  EXPECT_EQ(Pixel(1, 49), kBlack);
  // 9 + 8 + ... + 1: the pixel centres on the long edge belong to whatever
  // lies beyond it.
  EXPECT_EQ(CountLit(0, 0, 64, 64), 45);

  Cls();
  DrawPoly(std::vector<float>{0, 0, 10, 0, 0});         // 5 floats
  DrawPoly(std::vector<float>{0, 0, 10, 0, 0, 10, 5});  // odd
  DrawPoly(std::vector<float>{0, 0, 10});               // too few
  DrawPoly(nullptr, 6);
  EXPECT_EQ(CountLit(0, 0, 800, 600), 0);
}

// The vertices of the polygons drawn while `draw` runs, counted with
// OpenGL's feedback mode.
int FeedbackVertices(void (*draw)()) {
  std::vector<GLfloat> buffer(1 << 16);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  EXPECT_GE(used, 0);
  int polygons = 0, vertices = 0;
  for (GLint i = 0; i < used;) {
    const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i)]);
    EXPECT_EQ(token, static_cast<GLenum>(GL_POLYGON_TOKEN));
    if (token != GL_POLYGON_TOKEN) break;
    const int n = static_cast<int>(buffer[static_cast<size_t>(i) + 1]);
    ++polygons;
    vertices += n;
    i += 2 + 2 * n;
  }
  // OpenGL may hand the polygon back whole or as a fan of triangles.
  return polygons == 1 ? vertices : polygons + 2;
}

TEST_P(Flat2DGL, OvalsUseAtLeastTwelveSegmentsInMultiplesOfFour) {
  // OpenGL 1.1 hands back what it was given in feedback mode.
  if (OnOpenGL1()) {
    EXPECT_EQ(FeedbackVertices([] { DrawOval(100, 100, 4, 4); }), 12);
    EXPECT_EQ(FeedbackVertices([] { DrawOval(100, 100, 100, 60); }), 80);
    EXPECT_EQ(FeedbackVertices([] { DrawOval(100, 100, 30, 33); }), 28);  // 31 -> 28
  }

  // The oval fills its box: centre and the middle of each edge.
  DrawOval(100, 100, 100, 60);
  EXPECT_EQ(Pixel(150, 130), kWhite);
  EXPECT_EQ(Pixel(101, 130), kWhite);
  EXPECT_EQ(Pixel(198, 130), kWhite);
  EXPECT_EQ(Pixel(150, 101), kWhite);
  EXPECT_EQ(Pixel(150, 158), kWhite);
  EXPECT_EQ(Pixel(102, 102), kBlack);
  EXPECT_EQ(Pixel(150, 161), kBlack);
}

TEST_P(Flat2DGL, NonFiniteShapesDrawSafely) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DrawOval(0, 0, inf, inf);
  DrawOval(nan, 0, 10, nan);
  DrawRect(nan, inf, 10, 10);
  DrawLine(0, 0, inf, nan, 1);
  Plot(nan, inf);
  SetRotation(nan);
  SetScale(inf, 0);
  DrawRect(10, 10, 10, 10);
  SetViewport(0, 0, 2147483647, -2147483647 - 1);
  SetVirtualResolution(0, nan);
  SetViewport(5, 5, 10, 10);
  SUCCEED();
}

TEST_P(Flat2DGL, EveryBlendModesBytes) {
  // Colour (200, 100, 50) at alpha byte 127 over grey 100.
  struct Case {
    int mode;
    Rgb expected;
  };
  const double a = 127 / 255.0;
  auto mix = [](double v) { return static_cast<int>(std::lround(v)); };
  const Case cases[] = {
      {BlendAlphaTest, {100, 100, 100}},  // alpha below 0.5: discarded
      {BlendOpaque, {200, 100, 50}},
      {BlendAlpha,
       {mix(200 * a + 100 * (1 - a)), mix(100 * a + 100 * (1 - a)), mix(50 * a + 100 * (1 - a))}},
      {BlendAdditive, {mix(200 * a + 100), mix(100 * a + 100), mix(50 * a + 100)}},
      {BlendMultiply, {mix(100 * 200 / 255.0), mix(100 * 100 / 255.0), mix(100 * 50 / 255.0)}},
      {9, {200, 100, 50}},  // any other mode is opaque
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetBlend(BlendOpaque);
    SetClsColor(100, 100, 100);
    Cls();
    SetBlend(c.mode);
    SetColor(200, 100, 50);
    SetAlpha(0.5f);
    DrawRect(10, 10, 4, 4);
    EXPECT_EQ(Pixel(11, 11), c.expected);
    EXPECT_EQ(Pixel(20, 20), (Rgb{100, 100, 100}));
  }
  // At full alpha the alpha test lets the fragment through.
  SetBlend(BlendAlphaTest);
  SetAlpha(1);
  DrawRect(30, 30, 4, 4);
  EXPECT_EQ(Pixel(31, 31), (Rgb{200, 100, 50}));
}

DRAWING_DRIVER_TESTS(Flat2DGL);

}  // namespace
}  // namespace engine
