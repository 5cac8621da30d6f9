// Pixmaps and images on real OpenGL: grabbing and drawing pixmaps, texture
// sizes and edge padding, filtering and mipmaps, image placement and tiling
// read back from the back buffer, and texture lifetime across a reopened
// display.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "draw/driver_support.h"
#include "draw/gl/gl_image_frame.h"
#include "gl/gl_fixture.h"

namespace engine {
namespace {

using testing::FrameTexture;
using testing::GLDisplay;
using testing::Rgb;
using testing::TextureLevel;

// Each pixel gets a colour derived from its coordinates, so any pixel read back shows where it
// came from. Blue mixes both coordinates, so a swapped or shifted read differs. For example, (10,
// 20) gives {10, 20, 130}.
Rgb PatternAt(int x, int y) { return {x & 255, y & 255, (x * 7 + y * 3) & 255}; }

// Builds an opaque RGBA8888 pixmap of the pattern. Each pixel is written packed with alpha 0xFF in
// the top byte, then red, green and blue.
PixmapRef Pattern(int w, int h) {
  auto p = TPixmap::Create(w, h, PixelFormatRGBA8888, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = PatternAt(x, y);
      p->WritePixel(x, y, static_cast<int>(0xFF000000u | c[0] << 16 | c[1] << 8 | c[2]));
    }
  return p;
}

// Unpacks the same packing that Pattern writes and drops alpha.
Rgb PixmapRgb(const PixmapRef& p, int x, int y) {
  const auto v = static_cast<uint32_t>(p->ReadPixel(x, y));
  return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
          static_cast<int>(v & 255)};
}

// Returns the texture record of frame 0. The tests draw each image before calling this.
FrameTexture GLFrame(const ImageRef& image) { return testing::TextureOf(image->Frame(0)); }

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

using ImageGL = GLDisplay;

// The 40x30 pixmap drawn at (500, 400) covers x 500..539 and y 400..429, so (540, 430) falls
// outside it.
TEST_P(ImageGL, GrabbedPixmapsAreTopRowFirstRgbaAndDrawnPixmapsLandWhereAsked) {
  DrawPixmap(Pattern(300, 300), 0, 0);
  DrawPixmap(Pattern(40, 30), 500, 400);
  auto p = GrabPixmap(0, 0, 300, 300);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->format, PixelFormatRGBA8888);
  EXPECT_EQ(p->pitch, 300 * 4);
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 300; x += 5)
      ASSERT_EQ(PixmapRgb(p, x, y), PatternAt(x, y)) << x << "," << y;
  EXPECT_EQ(Pixel(500, 400), PatternAt(0, 0));
  EXPECT_EQ(Pixel(539, 429), PatternAt(39, 29));
  EXPECT_EQ(Pixel(540, 430), kBlack);

  // A rectangle reaching past the display: the part on it is read, the rest is 0.
  auto edge = GrabPixmap(-10, 290, 20, 20);
  // Columns 0-9 of the grab lie left of the display and read as 0. Column 10 is display x 0, and
  // row 9 is display y 299, the pattern's last row.
  ASSERT_EQ(edge->width, 20);
  EXPECT_EQ(edge->ReadPixel(0, 0), 0);
  EXPECT_EQ(PixmapRgb(edge, 10, 0), PatternAt(0, 290));
  EXPECT_EQ(PixmapRgb(edge, 19, 9), PatternAt(9, 299));
  auto off = GrabPixmap(900, 0, 8, 8);
  EXPECT_EQ(off->ReadPixel(7, 7), 0);
  // A negative width yields an empty pixmap rather than a failure.
  EXPECT_EQ(GrabPixmap(0, 0, -5, 5)->width, 0);

  // Pixmaps partly off the display, and in other formats, are drawn clipped.
  ClearBuffer();
  // Drawn at (-100, -50), display (0, 0) shows pattern (100, 50) and (199, 249) shows (299, 299).
  // The BGR copy at (700, 550) puts pattern (99, 49) at the corner pixel (799, 599).
  DrawPixmap(Pattern(300, 300), -100, -50);
  DrawPixmap(Pattern(300, 300)->Convert(PixelFormatBGR888), 700, 550);
  DrawPixmap(Pattern(10, 10), 5000, -5000);
  EXPECT_EQ(Pixel(0, 0), PatternAt(100, 50));
  EXPECT_EQ(Pixel(199, 249), PatternAt(299, 299));
  EXPECT_EQ(Pixel(200, 100), kBlack);
  EXPECT_EQ(Pixel(799, 599), PatternAt(99, 49));
}

// Row 0 of the grab must be the top of the display: the red strip, not the blue area drawn below
// it.
TEST_P(ImageGL, GrabReadsTheTopRowsOfTheDisplay) {
  SetColor(255, 0, 0);
  DrawRect(0, 0, 100, 50);
  SetColor(0, 0, 255);
  DrawRect(0, 50, 100, 550);
  auto p = GrabPixmap(0, 0, 100, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; x += 9) ASSERT_EQ(PixmapRgb(p, x, y), kRed) << x << "," << y;
}

// A 300x300 image needs a 512x512 texture, so its right and bottom edges sit at 300/512. Row 300
// and column 300 must repeat the image's last row and column, so linear filtering at the edge
// samples image colours.
TEST_P(ImageGL, GrabbedImageGetsAPaddedPowerOfTwoTexture) {
  DrawPixmap(Pattern(300, 300), 0, 0);
  auto img = LoadImage(GrabPixmap(0, 0, 300, 300), -1);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->flags, ImageFlagMask | ImageFlagFilter);
  EXPECT_EQ(PixmapRgb(img->Lock(0, 1, 0), 17, 33), PatternAt(17, 33));  // the mask left it alone
  DrawImage(img, 0, 0, 0);
  const FrameTexture f = GLFrame(img);
  ASSERT_TRUE(f);
  EXPECT_FLOAT_EQ(f.u1, 300.0f / 512);
  EXPECT_FLOAT_EQ(f.v1, 300.0f / 512);
  EXPECT_FLOAT_EQ(f.uscale, 1.0f / 512);

  int w = 0, h = 0;
  const std::vector<uint8_t> t = TextureLevel(f, 0, &w, &h);
  ASSERT_EQ(w, 512);
  ASSERT_EQ(h, 512);
  GLint mag = 0, min = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  EXPECT_EQ(mag, GL_LINEAR);
  EXPECT_EQ(min, GL_LINEAR);
  // Indexes the read-back level as rows of 512 RGBA texels.
  auto texel = [&](int x, int y) {
    const uint8_t* p = &t[(static_cast<size_t>(y) * 512 + x) * 4];
    return Rgb{p[0], p[1], p[2]};
  };
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(texel(i, 17), PatternAt(i, 17));
    ASSERT_EQ(texel(300, i), texel(299, i)) << "row " << i;
    ASSERT_EQ(texel(i, 300), texel(i, 299)) << "column " << i;
  }
  EXPECT_EQ(texel(300, 300), texel(299, 299));

  // Drawn where it was grabbed, it reproduces the picture.
  ClearBuffer();
  SetImageHandle(img, 0, 0);
  DrawImage(img, 0, 0, 0);
  EXPECT_EQ(Pixel(150, 150), PatternAt(150, 150));
  EXPECT_EQ(Pixel(299, 299), PatternAt(299, 299));
  EXPECT_EQ(Pixel(300, 300), kBlack);
}

// Each side rounds up to a power of two on its own, so 257x3 becomes 512x4. Sides that are already
// powers of two, including 1, stay as they are.
TEST_P(ImageGL, TextureSizes) {
  struct Case {
    int w, h, tw, th;
  };
  for (const Case c : {Case{300, 300, 512, 512}, Case{100, 600, 128, 1024}, Case{8, 16, 8, 16},
                       Case{1, 1, 1, 1}, Case{257, 3, 512, 4}}) {
    auto img = LoadImage(Pattern(c.w, c.h), 0);
    DrawImage(img, 0, 0, 0);
    const FrameTexture f = GLFrame(img);
    ASSERT_TRUE(f);
    int w = 0, h = 0;
    TextureLevel(f, 0, &w, &h);
    EXPECT_EQ(w, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.th) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(f.u1, static_cast<float>(c.w) / c.tw);
    EXPECT_FLOAT_EQ(f.v1, static_cast<float>(c.h) / c.th);
  }
  // Wider than OpenGL allows: resampled down to the largest size it takes.
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  auto wide = LoadImage(Pattern(max + 100, 2), 0);
  DrawImage(wide, 0, 0, 0);
  const FrameTexture f = GLFrame(wide);
  ASSERT_TRUE(f);
  EXPECT_FLOAT_EQ(f.u1, 1.0f);
  // Power-of-two rounding alone would ask for twice the largest size OpenGL allows.
  EXPECT_EQ(NextPowerOfTwo(max + 100), max * 2);
  int w = max + 100, h = 2;
  // The expected result, max wide and 1 high, is one halving of both sides from twice max by 2.
  testing::FitDriverTextureSize(&w, &h);
  EXPECT_EQ(w, max);
  EXPECT_EQ(h, 1);  // both halved while the width did not fit
  // Empty images make no texture and draw nothing.
  auto empty = LoadImage(TPixmap::Create(0, 0, PixelFormatRGBA8888, 4), 0);
  DrawImage(empty, 0, 0, 0);
  DrawImageTiled(empty, 0, 0, 0);
  // The empty image's draws above must pass without error, and frame 0 still has no texture.
  EXPECT_FALSE(empty->Frame(0));
}

TEST_P(ImageGL, MipmappedImagesUploadEveryHalvedLevel) {
  auto checker = TPixmap::Create(4, 4, PixelFormatRGBA8888, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      checker->WritePixel(x, y, (x + y) % 2 ? -1 : static_cast<int>(0xFF000000));
  auto img = LoadImage(checker, ImageFlagFilter | ImageFlagMipmap);
  DrawImage(img, 0, 0, 0);
  const FrameTexture f = GLFrame(img);
  ASSERT_TRUE(f);
  int w = 0, h = 0;
  const std::vector<uint8_t> level1 = TextureLevel(f, 1, &w, &h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 2);
  // Each level 1 texel averages two 0s and two 255s, giving 127 after truncation. Level 2 is the
  // final 1x1 level.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(level1[i * 4], 127);  // 0 and 255 averaged, truncated
  TextureLevel(f, 2, &w, &h);
  EXPECT_EQ(w, 1);
  GLint min = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  EXPECT_EQ(min, GL_LINEAR_MIPMAP_LINEAR);
}

TEST_P(ImageGL, DrawImageCentresOnItsHandleAndHonoursRotation) {
  auto white = TPixmap::Create(20, 10, PixelFormatRGBA8888, 4);
  white->ClearPixels(-1);
  auto img = LoadImage(white, 0);
  // With the handle at (10, 5), drawing at (100, 100) covers x 90..109 and y 95..104.
  SetImageHandle(img, 10, 5);
  DrawImage(img, 100, 100, 0);
  EXPECT_EQ(Pixel(90, 95), kWhite);
  EXPECT_EQ(Pixel(109, 104), kWhite);
  for (auto [x, y] : {std::pair{89, 95}, {110, 95}, {90, 94}, {90, 105}})
    EXPECT_EQ(Pixel(x, y), kBlack) << x << "," << y;

  // Turned 90 degrees about the handle: 10 wide and 20 high.
  ClearBuffer();
  // Turned about the handle at (300, 300), the image spans x 295..304 and y 290..309. (306, 300)
  // and (300, 311) lie just outside that span.
  SetRotation(90);
  DrawImage(img, 300, 300, 0);
  EXPECT_EQ(Pixel(296, 291), kWhite);
  EXPECT_EQ(Pixel(303, 308), kWhite);
  EXPECT_EQ(Pixel(306, 300), kBlack);
  EXPECT_EQ(Pixel(300, 311), kBlack);
}

TEST_P(ImageGL, DrawImageTiledCoversTheViewportAndRestoresTheTransform) {
  // 100 x 600: a red first column, green elsewhere.
  auto strip = TPixmap::Create(100, 600, PixelFormatRGBA8888, 4);
  strip->ClearPixels(static_cast<int>(0xFF00FF00));
  strip->Window(0, 0, 1, 600)->ClearPixels(static_cast<int>(0xFFFF0000));
  auto img = LoadImage(strip, 0);

  struct Case {
    float x;
    int redAt;
  };
  // The red column lands wherever x mod 100 equals the offset mod 100. Offset -1 puts it at 99,
  // and offset -200 puts it at 0.
  for (const Case c : {Case{0, 0}, Case{30, 30}, Case{-200, 0}, Case{-1, 99}}) {
    ClearBuffer();
    DrawImageTiled(img, c.x, 0, 0);
    const std::vector<Rgb> row = Pixels(0, 300, 800, 1);
    for (int x = 0; x < 800; ++x)
      ASSERT_EQ(row[static_cast<size_t>(x)], x % 100 == c.redAt ? kRed : kGreen)
          << "tiled at " << c.x << ", pixel " << x;
    EXPECT_EQ(Pixel(0, 0), c.redAt == 0 ? kRed : kGreen);
    EXPECT_EQ(Pixel(799, 599), c.redAt == 99 ? kRed : kGreen);
  }

  // Rotation and scale do not apply to tiles, and come back after them.
  ClearBuffer();
  // Under rotation 45 and scale 2, tiles are still 100 wide and upright. Red at 100 and green at
  // 101 show that no doubling was applied.
  SetRotation(45);
  SetScale(2, 2);
  DrawImageTiled(img, 0, 0, 0);
  EXPECT_EQ(Pixel(100, 300), kRed);
  EXPECT_EQ(Pixel(101, 300), kGreen);
  SetScale(1, 1);
  DrawImageTiled(img, 0, 0, 0);
  ClearBuffer();
  SetColor(255, 255, 255);
  DrawRect(400, 300, 100, 100);  // still turned: a diamond hanging from (400, 300)
  EXPECT_EQ(Pixel(350, 380), kWhite);
  EXPECT_EQ(Pixel(480, 310), kBlack);
}

// Loading with flags -1 takes the current default flags, and that default decides the
// magnification filter.
TEST_P(ImageGL, DefaultImageFlagsDecideFiltering) {
  auto filter = [](const ImageRef& img) {
    DrawImage(img, 0, 0, 0);
    testing::BindForQuery(GLFrame(img).name);
    GLint mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    return mag;
  };
  SetDefaultImageFlags(-1);
  EXPECT_EQ(filter(LoadImage(Pattern(4, 4), -1)), GL_LINEAR);
  SetDefaultImageFlags(0);
  EXPECT_EQ(filter(LoadImage(Pattern(4, 4), -1)), GL_NEAREST);
}

// Releasing a frame only queues its texture name. The draw below makes a new texture, and that
// allocation empties the queue and deletes the old name.
TEST_P(ImageGL, ReleasedTexturesAreDeletedAtTheNextAllocation) {
  auto img = LoadImage(Pattern(8, 8), 0);
  DrawImage(img, 0, 0, 0);
  const GLuint name = GLFrame(img).name;
  EXPECT_TRUE(glIsTexture(name));
  img->SetPixmap(0, Pattern(8, 8));  // the old frame goes
  EXPECT_EQ(testing::QueuedDriverTextureDeletions(), 1);
  EXPECT_TRUE(glIsTexture(name));  // not at release time
  DrawImage(img, 0, 0, 0);
  EXPECT_EQ(testing::QueuedDriverTextureDeletions(), 0);
  EXPECT_FALSE(glIsTexture(name));
}

// seq ties a texture to the display that created it. After the reopen, GraphicsSeq changes, so the
// next draw replaces the stale frame with one built for the new display.
TEST_P(ImageGL, TexturesAreRebuiltAfterTheDisplayIsReopened) {
  auto img = LoadImage(Pattern(64, 64), 0);
  DrawImage(img, 0, 0, 0);
  ImageFrameRef old = img->Frame(0);
  const int oldSeq = GLFrame(img).seq;

  CloseOpenedGraphics();
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, 0));
  EXPECT_NE(GraphicsSeq(), oldSeq);
  DrawImage(img, 10, 20, 0);
  ASSERT_TRUE(GLFrame(img));
  EXPECT_NE(img->Frame(0), old);
  EXPECT_EQ(GLFrame(img).seq, GraphicsSeq());
  // The default handle is the top-left corner, so pattern (40, 33) appears at (50, 53).
  EXPECT_EQ(Pixel(10 + 40, 20 + 33), PatternAt(40, 33));
  old.reset();  // its name died with the old context: nothing to delete
  EXPECT_EQ(testing::QueuedDriverTextureDeletions(), 0);
}

DRAWING_DRIVER_TESTS(ImageGL);

}  // namespace
}  // namespace engine
