// The image and text front ends against a recording drawing driver (no
// OpenGL): what reaches TImageFrame::Draw for DrawImage, DrawImageTiled and
// DrawText, frame caching, image settings, the built-in font table and the
// font-loader chain.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "app/program.h"
#include "display/graphics.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "draw/image.h"
#include "font_files/font_loading.h"
#include "image_files/image_loading.h"

// Counts heap allocations, to show that per-frame drawing allocates nothing.
namespace {
// Atomic so that an allocation made on any thread is counted without a data race; the allocation
// test reads it before and after its drawing loop and expects no change.
std::atomic<long> allocations{0};
}
// None of them inlined: optimised builds would otherwise see free() meet
// memory from operator new, or operator delete meet memory from malloc(), and
// warn (-Wmismatched-new-delete), not knowing that they belong together.
__attribute__((noinline)) void* operator new(std::size_t n) {
  ++allocations;
  // std::malloc(0) may return null, so a zero-byte request is raised to one byte, giving a
  // non-null pointer as operator new must.
  if (void* p = std::malloc(n ? n : 1)) return p;
  // Failing like the standard operator new lets callers that catch std::bad_alloc behave as they
  // would without the counter.
  throw std::bad_alloc();
}
// Both deletes hand memory back to std::free because every block came from std::malloc above; the
// sized form ignores the size.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

// One call to TImageFrame::Draw as received: x0..y1 is the quad relative to the handle, tx and ty
// the point it is placed at, sx..sh the source rectangle in pixels.
struct DrawCall {
  float x0, y0, x1, y1, tx, ty, sx, sy, sw, sh;
  // A raw pointer kept only for comparison with the pixmap a test handed in; the record does not
  // keep that pixmap alive.
  const TPixmap* pixmap;  // what the frame was made from
};

// Declared ahead because RecordingFrame holds a pointer to it; RecordingFrame::Draw is defined
// after the driver so it can reach the driver's draws vector.
class RecordingDriver;

// A frame that draws nothing and appends each Draw call, with its own pixmap, to the driver that
// made it.
class RecordingFrame : public TImageFrame {
public:
  RecordingFrame(RecordingDriver* d, const TPixmap* p) : driver(d), pixmap(p) {}
  int Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx, float sy, float sw,
           float sh) override;
  RecordingDriver* driver;
  const TPixmap* pixmap;
};

// Reports a fixed 800 x 600 mode at 60 Hz, filling only the outputs given as non-null pointers.
class FakeGraphics : public TGraphics {
public:
  explicit FakeGraphics(TGraphicsDriver* d) : driver(d) {}
  TGraphicsDriver* Driver() override { return driver; }
  int GetSettings(int* w, int* h, int* depth, int* hertz, int* flags) override {
    if (w) *w = 800;
    if (h) *h = 600;
    if (depth) *depth = 0;
    if (hertz) *hertz = 60;
    if (flags) *flags = 0;
    return 0;
  }
  int Close() override { return 0; }
  TGraphicsDriver* driver;
};

// A 2D driver that turns every mode, state and primitive call into a no-op returning 0, and
// records just three things: frames made, transforms set and image draws made through its frames.
class RecordingDriver : public TFlat2DDriver {
public:
  std::vector<DrawCall> draws;
  std::vector<std::array<float, 4>> transforms;  // every SetTransform, in order
  int framesMade = 0;

  std::vector<TGraphicsMode> GraphicsModes() override { return {}; }
  std::shared_ptr<TGraphics> AttachGraphics(long long, int) override { return nullptr; }
  std::shared_ptr<TGraphics> CreateGraphics(int, int, int, int, int) override { return nullptr; }
  int SetGraphics(const std::shared_ptr<TGraphics>&) override { return 0; }
  int Flip(int) override { return 0; }
  // Counting frames here is how the tests see whether an image's frame was cached or remade; the
  // frame keeps only the raw pixmap pointer.
  ImageFrameRef CreateFrameFromPixmap(const PixmapRef& pixmap, int) override {
    ++framesMade;
    return std::make_shared<RecordingFrame>(this, pixmap.get());
  }
  int SetBlend(int) override { return 0; }
  int SetAlpha(float) override { return 0; }
  int SetColor(int, int, int) override { return 0; }
  int SetClsColor(int, int, int) override { return 0; }
  int SetViewport(int, int, int, int) override { return 0; }
  int SetTransform(float ix, float iy, float jx, float jy) override {
    transforms.push_back({ix, iy, jx, jy});
    return 0;
  }
  int SetLineWidth(float) override { return 0; }
  int Cls() override { return 0; }
  int Plot(float, float) override { return 0; }
  int DrawLine(float, float, float, float, float, float) override { return 0; }
  int DrawRect(float, float, float, float, float, float) override { return 0; }
  int DrawOval(float, float, float, float, float, float) override { return 0; }
  int DrawPoly(const float*, int, float, float, float, float) override { return 0; }
  int DrawPixmap(const PixmapRef&, int, int) override { return 0; }
  // The grabbed pixels are all 0xFF102030; ImageSettings sets the mask colour to 0x10 0x20 0x30 so
  // that a grab comes back fully keyed to 0.
  PixmapRef GrabPixmap(int, int, int w, int h) override {
    auto p = TPixmap::Create(w, h, PixelFormatRGBA8888, 4);
    p->ClearPixels(static_cast<int>(0xFF102030));
    return p;
  }
  int SetResolution(float, float) override { return 0; }
};

int RecordingFrame::Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx,
                         float sy, float sw, float sh) {
  driver->draws.push_back({x0, y0, x1, y1, tx, ty, sx, sy, sw, sh, pixmap});
  return 0;
}

// A drawing state made current directly over the recording driver: 800x600,
// white, scale 1, the built-in font.
class FrontEnd : public ::testing::Test {
protected:
  // Modules are reset before the state is built so that loaders, fonts and settings left by an
  // earlier test cannot leak in; the two globals make the new state and driver current for the
  // front-end calls.
  void SetUp() override {
    ResetModulesForTests();
    state = TFlat2DGraphics::Create(std::make_shared<FakeGraphics>(&driver), &driver);
    CurrentDrawState = state.get();
    CurrentDrawDriver = &driver;
  }
  // The current state is cleared before the reset so that nothing is still current when the
  // modules reset.
  void TearDown() override {
    TFlat2DGraphics::ClearCurrent();
    ResetModulesForTests();
  }

  // Wraps a fresh, blank RGBA8888 pixmap of the given size in an image with the given flags.
  static ImageRef Image(int w, int h, int flags = 0) {
    return LoadImage(TPixmap::Create(w, h, PixelFormatRGBA8888, 4), flags);
  }

  RecordingDriver driver;
  std::shared_ptr<TFlat2DGraphics> state;
};

TEST_F(FrontEnd, DrawImageAnchorsTheImageHandleAndAddsTheOrigin) {
  auto img = Image(20, 10);
  SetImageHandle(img, 10, 5);
  SetHandle(3, 3);  // the state's handle does not apply to images
  SetOrigin(1, 2);
  DrawImage(img, 100, 100, 0);
  DrawImageStretched(img, 100, 100, 40, 30, 0);
  DrawImageRegion(img, 50, 60, 40, 20, 4, 2, 8, 4, 2, 1, 0);
  ASSERT_EQ(driver.draws.size(), 3u);
  // Handle (10, 5) on a 20 x 10 image gives the quad -10..10 by -5..5; the origin (1, 2) moves the
  // position 100, 100 to 101, 102.
  const DrawCall& d = driver.draws[0];
  EXPECT_EQ((std::vector<float>{d.x0, d.y0, d.x1, d.y1, d.tx, d.ty, d.sx, d.sy, d.sw, d.sh}),
            (std::vector<float>{-10, -5, 10, 5, 101, 102, 0, 0, 20, 10}));
  // Stretched to 40 x 30, the quad ends at 40 - 10 = 30 and 30 - 5 = 25, while the source stays
  // the whole 20 x 10.
  const DrawCall& s = driver.draws[1];
  EXPECT_EQ((std::vector<float>{s.x0, s.y0, s.x1, s.y1, s.sw, s.sh}),
            (std::vector<float>{-10, -5, 30, 25, 20, 10}));
  // Region handle (2, 1) in source pixels, scaled by 40/8 and 20/4.
  const DrawCall& r = driver.draws[2];
  EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1, r.tx, r.ty, r.sx, r.sy, r.sw, r.sh}),
            (std::vector<float>{-10, -5, 30, 15, 51, 62, 4, 2, 8, 4}));
  // Three draws of the same image made only one frame.
  EXPECT_EQ(driver.framesMade, 1);  // made once, then reused
}

TEST_F(FrontEnd, NothingIsDrawnForNullImagesMissingFramesOrNoState) {
  auto img = Image(20, 10);
  DrawImage(nullptr, 0, 0, 0);
  DrawImageTiled(nullptr, 0, 0, 0);
  // Frame 1 and frame -1 lie outside an image of one frame, so neither draws.
  DrawImage(img, 0, 0, 1);
  DrawImage(img, 0, 0, -1);
  DrawImageTiled(Image(0, 0), 0, 0, 0);
  DrawImageTiled(img, std::nanf(""), 0, 0);
  // With no current state every call is a no-op: no draw, a width of 0 and no grab.
  TFlat2DGraphics::ClearCurrent();
  DrawImage(img, 0, 0, 0);
  DrawText(u"abc", 0, 0);
  EXPECT_EQ(TextWidth(u"abc"), 0);
  EXPECT_FALSE(GrabPixmap(0, 0, 4, 4));
  EXPECT_TRUE(driver.draws.empty());
}

TEST_F(FrontEnd, DrawImageTiledCoversTheViewportFromTheRightFirstTile) {
  struct Case {
    float x, y, originX, originY, handleX;
    int vx, vy, vw, vh;
    float firstX, firstY;
    int columns, rows;
  };
  // A 100 x 600 image.
  for (const Case& c : {
           // A 100 x 600 image: at x 30 the first tile starts one width back, at -70, and 9
           // columns reach 830; at x -200 it starts at 0 and 8 suffice; the origin (20, 50) gives
           // -80 and 50 - 600 = -550, needing 2 rows; handle 10 shifts to -10; a viewport at 150
           // of width 200 is covered by the columns at 100, 200 and 300.
           Case{0, 0, 0, 0, 0, 0, 0, 800, 600, 0, 0, 8, 1},
           Case{30, 0, 0, 0, 0, 0, 0, 800, 600, -70, 0, 9, 1},
           Case{-200, 0, 0, 0, 0, 0, 0, 800, 600, 0, 0, 8, 1},
           Case{250, 0, 0, 0, 0, 0, 0, 800, 600, -50, 0, 9, 1},
           Case{30.25f, 0.5f, 0, 0, 0, 0, 0, 800, 600, -69.75f, 0.5f, 9, 1},
           Case{0, 0, 20, 50, 0, 0, 0, 800, 600, -80, -550, 9, 2},
           Case{0, 0, 0, 0, 10, 0, 0, 800, 600, -10, 0, 9, 1},
           Case{0, 0, 0, 0, 0, 150, 100, 200, 300, 100, 0, 3, 1},
       }) {
    driver.draws.clear();
    driver.transforms.clear();
    auto img = Image(100, 600);
    SetImageHandle(img, c.handleX, 0);
    SetOrigin(c.originX, c.originY);
    SetViewport(c.vx, c.vy, c.vw, c.vh);
    // The rotation is set, and then the recorded transforms are cleared, so only the two
    // transforms DrawImageTiled itself sets are counted.
    SetRotation(30);
    driver.transforms.clear();
    DrawImageTiled(img, c.x, c.y, 0);
    const std::string at = "x " + std::to_string(c.x) + " origin " + std::to_string(c.originX);
    ASSERT_EQ(driver.draws.size(), static_cast<size_t>(c.columns * c.rows)) << at;
    for (int row = 0; row < c.rows; ++row)
      for (int col = 0; col < c.columns; ++col) {
        // Tiles are expected row by row, left to right within each row.
        const DrawCall& d = driver.draws[static_cast<size_t>(row * c.columns + col)];
        EXPECT_FLOAT_EQ(d.tx, c.firstX + 100.0f * col) << at;
        EXPECT_FLOAT_EQ(d.ty, c.firstY + 600.0f * row) << at;
        EXPECT_EQ((std::vector<float>{d.x0, d.y0, d.x1, d.y1, d.sw, d.sh}),
                  (std::vector<float>{0, 0, 100, 600, 100, 600}));
      }
    // Unrotated while tiling, the state's rotation back afterwards.
    ASSERT_EQ(driver.transforms.size(), 2u) << at;
    EXPECT_EQ(driver.transforms[0], (std::array<float, 4>{1, 0, 0, 1}));
    // The restored 30-degree rotation has sin 30° = 0.5 in its jx slot.
    EXPECT_FLOAT_EQ(driver.transforms[1][2], static_cast<float>(std::sin(std::numbers::pi / 6)));
  }
}

TEST_F(FrontEnd, TilingAndTextAllocateNothingOnceTexturesExist) {
  auto img = Image(100, 600);
  // Reserving the recording vectors keeps their growth out of the counted window; the first tiled
  // draw and text draw, before the count, make the frames and glyph images.
  driver.draws.reserve(1000);
  driver.transforms.reserve(100);
  DrawImageTiled(img, 30, 0, 0);
  DrawText(u"Height: 42", 0, 0);
  const long before = allocations.load();
  for (int i = 0; i < 10; ++i) {
    DrawImageTiled(img, 30.5f * i, 0, 0);
    DrawText(u"Height: 42", 0, 0);
  }
  EXPECT_EQ(allocations.load(), before);
}

TEST_F(FrontEnd, FramesAreMadeOnceAndRemadeAfterWritesOrNewPixels) {
  auto img = Image(4, 4);
  DrawImage(img, 0, 0, 0);
  DrawImage(img, 0, 0, 0);
  EXPECT_EQ(driver.framesMade, 1);
  // A lock whose last argument is 0 only reads, so the frame survives; the lock with 1 below
  // writes and forces a new frame.
  LockImage(img, 0, 1, 0);  // reading keeps the texture
  DrawImage(img, 0, 0, 0);
  EXPECT_EQ(driver.framesMade, 1);
  LockImage(img, 0, 1, 1);
  DrawImage(img, 0, 0, 0);
  EXPECT_EQ(driver.framesMade, 2);
  auto other = TPixmap::Create(4, 4, PixelFormatRGBA8888, 4);
  img->SetPixmap(0, other);
  DrawImage(img, 0, 0, 0);
  EXPECT_EQ(driver.framesMade, 3);
  // The frame is made from the exact pixmap passed to SetPixmap.
  EXPECT_EQ(driver.draws.back().pixmap, other.get());  // the caller's pixmap, not a copy

  // A frame never set is made from a fresh RGBA8888 pixmap of the image size.
  auto created = CreateImage(6, 3, 2, 0);
  // An image made by CreateImage is dynamic even when the flags asked for are 0.
  EXPECT_EQ(created->flags, ImageFlagDynamic);
  auto locked = LockImage(created, 1, 0, 1);
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->format, PixelFormatRGBA8888);
  EXPECT_EQ(locked->width, 6);
  EXPECT_FALSE(LockImage(created, 2, 0, 1));
}

TEST_F(FrontEnd, ImageSettings) {
  // Flags of -1 take the module default, 3 here; setting the default to -1 leaves it at 3.
  EXPECT_EQ(LoadImage(TPixmap::Create(2, 2, PixelFormatRGBA8888, 4), -1)->flags, 3);
  SetDefaultImageFlags(-1);
  EXPECT_EQ(GetDefaultImageFlags(), 3);
  SetDefaultImageFlags(0);
  EXPECT_EQ(LoadImage(TPixmap::Create(2, 2, PixelFormatRGBA8888, 4), -1)->flags, 0);
  // CreateImage with -1 still gives only the dynamic flag, even though the default is now 0.
  EXPECT_EQ(CreateImage(2, 2, 1, -1)->flags, ImageFlagDynamic);
  EXPECT_FALSE(LoadImage(nullptr, -1));
  EXPECT_FALSE(LoadImage(std::make_shared<TObject>(), -1));  // not a source

  // With auto-centring on, the handle is half the size, 20 x 10 giving (10, 5); turning it off
  // gives 0 again.
  SetAutoCenterHandle(1);
  auto centred = CreateImage(20, 10, 1, 0);
  EXPECT_EQ(centred->handle_x, 10.0f);
  EXPECT_EQ(centred->handle_y, 5.0f);
  SetAutoCenterHandle(0);
  EXPECT_EQ(LoadImage(TPixmap::Create(2, 2, PixelFormatRGBA8888, 4), 0)->handle_x, 0.0f);

  // The mask colour keys pixmaps without alpha; a pixmap with alpha is kept as is.
  SetMaskColor(255, 0, 255);
  int r = 0, g = 0, b = 0;
  GetMaskColor(&r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 255}));
  auto rgb = TPixmap::Create(2, 1, PixelFormatRGB888, 4);
  rgb->WritePixel(0, 0, 0xFF00FF);
  rgb->WritePixel(1, 0, 0x123456);
  auto masked = LoadImage(rgb, ImageFlagMask);
  auto keyed = masked->Lock(0, 1, 0);
  EXPECT_EQ(keyed->format, PixelFormatRGBA8888);
  // The magenta pixel matches the mask colour and is keyed to alpha 0; the other keeps alpha 0xFF.
  EXPECT_EQ(static_cast<uint32_t>(keyed->ReadPixel(0, 0)), 0x00123456u);
  EXPECT_EQ(static_cast<uint32_t>(keyed->ReadPixel(1, 0)), 0xFF123456u);
  auto rgba = TPixmap::Create(2, 1, PixelFormatRGBA8888, 4);
  // A pixmap that already has alpha is returned as the same object, not keyed and not copied.
  EXPECT_EQ(LoadImage(rgba, ImageFlagMask)->Lock(0, 1, 0), rgba);

  // GrabImage keys with the module's mask colour when the image masks.
  auto grabbed = CreateImage(3, 2, 1, ImageFlagMask);
  SetMaskColor(0x10, 0x20, 0x30);
  GrabImage(grabbed, 0, 0, 0);
  // The grab of 0xFF102030 pixels matches the mask colour and reads back as 0.
  EXPECT_EQ(grabbed->Lock(0, 1, 0)->ReadPixel(2, 1), 0);
  EXPECT_EQ(ImageWidth(grabbed), 3);
  EXPECT_EQ(ImageHeight(nullptr), 0);
}

TEST_F(FrontEnd, LoadAnimImageCutsCellsRowByRow) {
  // A 30 x 20 strip of 10 x 10 cells: 3 across and 2 down, cell i filled with the value i in its
  // low byte.
  auto strip = TPixmap::Create(30, 20, PixelFormatRGBA8888, 4);
  for (int cell = 0; cell < 6; ++cell)
    strip->Window((cell % 3) * 10, (cell / 3) * 10, 10, 10)->ClearPixels(0xFF000000 | cell);
  // Cells are counted row by row: cells 2, 3 and 4 are taken, the third of the first row and the
  // first two of the second.
  auto anim = LoadAnimImage(strip, 10, 10, 2, 3, 0);
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->pixmaps.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(anim->Lock(i, 1, 0)->ReadPixel(9, 9) & 0xFF, 2 + i);
  // The first cell 4 plus a count of 3 needs 7 cells, and the strip has only 6.
  EXPECT_FALSE(LoadAnimImage(strip, 10, 10, 4, 3, 0));  // only 6 cells
  EXPECT_FALSE(LoadAnimImage(strip, 0, 10, 0, 1, 0));
}

// --- text ---------------------------------------------------------------------

std::vector<float> PenX(const std::vector<DrawCall>& draws) {
  std::vector<float> xs;
  xs.reserve(draws.size());
  for (const DrawCall& d : draws) xs.push_back(d.tx);
  return xs;
}

TEST_F(FrontEnd, TextAdvancesEightPerGlyphAndSkipsCharactersWithout) {
  // Ten characters at 8 pixels each give 80; the built-in font is 16 pixels high.
  EXPECT_EQ(TextWidth(u"Height: 42"), 80);
  EXPECT_EQ(TextHeight(), 16);
  DrawText(u"", 5, 5);
  EXPECT_TRUE(driver.draws.empty());

  struct Case {
    std::u16string text;
    std::vector<float> xs;
    int width;
  };
  // Tab, é, NUL, CR, LF and the lone surrogates have no glyph, so they draw nothing and do not
  // move the pen; 0x7f, ~ and the blank space glyph are all drawn.
  for (const Case& c : {Case{u"a\tb", {0, 8}, 16}, Case{u"a\u00e9b", {0, 8}, 16},
                        Case{std::u16string(u"a\0b\r\n", 5), {0, 8}, 16},
                        Case{u"\xd800x\xdfff", {0}, 8}, Case{u"\x7f~ ", {0, 8, 16}, 24}}) {
    driver.draws.clear();
    DrawText(c.text, 0, 0);
    EXPECT_EQ(PenX(driver.draws), c.xs);
    EXPECT_EQ(TextWidth(c.text), c.width);
  }
  // Each glyph is the whole 8 x 16 picture at the pen.
  const DrawCall& d = driver.draws[0];
  EXPECT_EQ((std::vector<float>{d.x0, d.y0, d.x1, d.y1, d.sw, d.sh}),
            (std::vector<float>{0, 0, 8, 16, 8, 16}));
}

TEST_F(FrontEnd, TextFollowsOriginHandleScaleAndRotation) {
  // At scale 10 the pen advances 8 x 10 = 80 per glyph.
  SetScale(10, 10);
  DrawText(u"AB", 80, 200);
  EXPECT_EQ(PenX(driver.draws), (std::vector<float>{80, 160}));

  driver.draws.clear();
  SetScale(2, 2);
  SetOrigin(5, 0);
  SetHandle(8, 0);  // 8 pixels, scaled: 16 to the left
  DrawText(u"ab", 100, 50);
  // The position 100 plus the origin 5, less the handle 8 scaled by 2, gives 89; the next glyph is
  // 16 further on.
  EXPECT_EQ(PenX(driver.draws), (std::vector<float>{89, 105}));
  EXPECT_EQ(driver.draws[0].ty, 50.0f);

  driver.draws.clear();
  SetHandle(0, 0);
  SetOrigin(0, 0);
  // Turned 90 degrees, the pen's 8-pixel advance goes down the screen instead of across.
  SetRotationScale(90, 1, 1);
  DrawText(u"ab", 100, 50);
  ASSERT_EQ(driver.draws.size(), 2u);
  EXPECT_NEAR(driver.draws[1].tx, 100.0f, 1e-4);
  EXPECT_NEAR(driver.draws[1].ty, 58.0f, 1e-4);  // the pen moves down
}

// --- the built-in font ----------------------------------------------------------

std::vector<int> GlyphRows(int g) {
  std::vector<int> rows;
  rows.reserve(16);
  // The table holds row r of glyph g at index r * 96 + g, glyph g standing for character g + 32;
  // bit k of a row is column k.
  for (int r = 0; r < 16; ++r) rows.push_back(BuiltinFontBitmap[static_cast<size_t>(r * 96 + g)]);
  return rows;
}

TEST(BuiltinFont, TellingGlyphsMatchByteForByte) {
  struct Case {
    int g;
    std::vector<int> rows;
  };
  // Glyphs 33, 50, 16 and 71 are A, R, 0 and g, and glyph 0, the space, is blank.
  for (const Case& c :
       {Case{33, {0, 0, 0x7c, 0xc6, 0xc6, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0xc6, 0, 0, 0, 0, 0}},
        Case{50, {0, 0, 0x7e, 0xc6, 0xc6, 0xc6, 0x7e, 0x1e, 0x36, 0x66, 0xc6, 0, 0, 0, 0, 0}},
        Case{16, {0, 0, 0x7c, 0xc6, 0xc6, 0xe6, 0xd6, 0xce, 0xc6, 0xc6, 0x7c, 0, 0, 0, 0, 0}},
        Case{71, {0, 0, 0, 0, 0, 0x7c, 0x66, 0x66, 0x66, 0x66, 0x7c, 0x60, 0x3c, 0, 0, 0}},
        Case{0, std::vector<int>(16, 0)}}) {
    EXPECT_EQ(GlyphRows(c.g), c.rows) << "glyph " << c.g;
  }
}

TEST(BuiltinFont, LayoutRules) {
  for (int g = 0; g < 96; ++g) {
    const std::vector<int> rows = GlyphRows(g);
    // Rows 0, 13, 14 and 15 are blank in every glyph, and column 0 is never set, which leaves a
    // gap between neighbouring glyphs.
    EXPECT_EQ(rows[0] | rows[13] | rows[14] | rows[15], 0) << "glyph " << g;
    for (int r = 0; r < 16; ++r) EXPECT_EQ(rows[r] & 1, 0) << "column 0 of glyph " << g;
    if (g >= 1 && g < 95) {
      int any = 0;
      for (int r = 0; r < 16; ++r) any |= rows[r];
      EXPECT_NE(any, 0) << "printable glyph " << g << " is blank";
    }
    // Glyphs 16..25 are the digits and 33..58 the capitals; all of them but Q end above row 11.
    const bool capitalOrDigit = (g >= 16 && g <= 25) || (g >= 33 && g <= 58);
    if (capitalOrDigit && g != 49) {  // Q's tail reaches row 11
      for (int r = 11; r < 16; ++r) EXPECT_EQ(rows[r], 0) << "glyph " << g << " row " << r;
    }
  }
  // 127: one solid bar, the same in every row it fills.
  const std::vector<int> bar = GlyphRows(95);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(bar[r], bar[1]);
  EXPECT_NE(bar[1], 0);
  // Descenders reach row 12 (g, j, p, q, y).
  for (char c : std::string("gjpqy")) EXPECT_NE(GlyphRows(c - 32)[12], 0) << c;
}

TEST(BuiltinFont, DefaultFontHasAWhiteOnClearImagePerGlyph) {
  auto font = TImageFont::CreateDefault();
  ASSERT_EQ(font->CountGlyphs(), 96);
  EXPECT_EQ(font->Height(), 16);
  EXPECT_EQ(font->Style(), 0);
  // Only characters 32 to 127 map to glyphs, to 0 through 95.
  EXPECT_EQ(font->CharToGlyph(31), -1);
  EXPECT_EQ(font->CharToGlyph(32), 0);
  EXPECT_EQ(font->CharToGlyph(127), 95);
  EXPECT_EQ(font->CharToGlyph(128), -1);
  EXPECT_FALSE(font->LoadGlyph(96));
  EXPECT_FALSE(font->LoadGlyph(-1));
  auto glyph = font->LoadGlyph(33);  // A
  ASSERT_TRUE(glyph && glyph->Pixels());
  EXPECT_EQ(glyph->Advance(), 8.0f);
  int x = -1, y = -1, w = 0, h = 0;
  glyph->GetRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 8, 16}));
  auto image = glyph->Pixels();
  EXPECT_EQ(image->flags, 0);
  auto p = image->Lock(0, 1, 0);
  ASSERT_EQ(p->width, 8);
  ASSERT_EQ(p->height, 16);
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 8; ++k) {
      const bool set = (BuiltinFontBitmap[static_cast<size_t>(r * 96 + 33)] >> k) & 1;
      // A set bit becomes opaque white and a clear bit fully transparent black.
      EXPECT_EQ(static_cast<uint32_t>(p->ReadPixel(k, r)), set ? 0xFFFFFFFFu : 0u);
    }
}

// --- source fonts and the loader chain -------------------------------------------

class FakeGlyph : public TGlyph {
public:
  // A fresh 3 x 5 pixmap on every call.
  ObjectRef Pixels() override { return TPixmap::Create(3, 5, PixelFormatRGBA8888, 4); }
  float Advance() override { return 6.5f; }
  // The offset (1, -2) moves each glyph from the pen: a pen at (10, 20) places it at (11, 18).
  int GetRect(int* x, int* y, int* w, int* h) override {
    *x = 1, *y = -2, *w = 3, *h = 5;
    return 0;
  }
};

class FakeFont : public TFont {
public:
  int Style() override { return 16; }
  int Height() override { return 12; }
  int CountGlyphs() override { return 3; }
  // Letters map to 0..25 but the font reports only 3 glyphs, so d to z fall past its table.
  int CharToGlyph(int c) override { return c >= 'a' && c <= 'z' ? (c - 'a') : -1; }
  std::shared_ptr<TGlyph> LoadGlyph(int) override {
    ++loads;
    return std::make_shared<FakeGlyph>();
  }
  int loads = 0;
};

class FakeLoader : public TFontLoader {
public:
  explicit FakeLoader(bool answers) : answers_(answers) {}
  std::shared_ptr<TFont> LoadFont(const ObjectRef&, int, int) override {
    ++asked;
    // The loader answers every request with a new font, or refuses every one.
    return answers_ ? std::make_shared<FakeFont>() : nullptr;
  }
  int asked = 0;

private:
  bool answers_;
};

TEST_F(FrontEnd, LoadedFontsComeFromTheLoaderChainAndMakeGlyphsOnDemand) {
  // With no loader added, nothing can make a font.
  EXPECT_FALSE(LoadImageFont(ObjectRef(), 12, 0));  // no source, and no loader of its own

  auto answering = std::make_shared<FakeLoader>(true);
  auto refusing = std::make_shared<FakeLoader>(false);
  AddFontLoader(answering);
  AddFontLoader(refusing);  // newest first
  // Adding a loader that is already linked changes nothing: each loader is asked once.
  AddFontLoader(refusing);  // already linked: no loop
  auto font = LoadImageFont(ObjectRef(), 12, 16);
  ASSERT_TRUE(font);
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(answering->asked, 1);
  EXPECT_EQ(font->CountGlyphs(), 3);
  // Flags of 16 for the font give its glyph images filtering and mipmaps; flags of 0 give none.
  EXPECT_EQ(font->_imageFlags, ImageFlagFilter | ImageFlagMipmap);
  EXPECT_EQ(LoadImageFont(ObjectRef(), 12, 0)->_imageFlags, 0);

  SetImageFont(font);
  EXPECT_EQ(GetImageFont(), font);
  EXPECT_EQ(TextHeight(), 12);
  // 'c' has glyph 2; 'z' maps past the glyph table and is skipped.
  EXPECT_EQ(TextWidth(u"abcz"), 18);  // 6, 12, 18: truncated after each addition
  DrawText(u"acz", 10, 20);
  ASSERT_EQ(driver.draws.size(), 2u);
  EXPECT_EQ((std::vector<float>{driver.draws[0].tx, driver.draws[0].ty, driver.draws[1].tx}),
            (std::vector<float>{11, 18, 17.5f}));
  EXPECT_EQ(driver.draws[0].x1, 3.0f);
  // TextWidth loaded a, b and c; DrawText reused a and c rather than loading them again.
  EXPECT_EQ(std::static_pointer_cast<FakeFont>(font->_src_font)->loads,
            3);  // a, b and c, once each

  SetImageFont(nullptr);
  // Setting no font brings back the built-in default.
  EXPECT_EQ(GetImageFont(), DefaultImageFont);
}

}  // namespace
}  // namespace engine
