// Pixmaps without OpenGL: formats and single-pixel access, conversion through
// RGBA8888, windows and pasting clipped to existing memory, flipping,
// resampling and mask-colour keying. Run under AddressSanitizer, so any read or
// write outside a pixmap's memory fails the test.
#include "draw/pixmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/math.h"

namespace engine {
namespace {

// A w x h pixmap whose pixel (x, y) is opaque (10x + y, 100 + x, 200 - y).
PixmapRef Ramp(int w, int h, int format = PixelFormatRGBA8888) {
  // Alignment 4 pads RGB888 rows; for RGB888 ramps the 0xFF alpha is not stored and reads back as
  // opaque anyway. Example: pixel (2, 1) is 0xFF1566C7, red 21, green 102, blue 199.
  auto p = TPixmap::Create(w, h, format, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p->WritePixel(
          x, y, static_cast<int>(0xFF000000u | (10u * x + y) << 16 | (100u + x) << 8 | (200u - y)));
  return p;
}

TEST(PixmapTest, CreateAlignsRowsAndTreatsBadSizesAsEmpty) {
  struct Case {
    int w, h, format, align, pitch;
  };
  // Pitch is width times bytes per pixel rounded up to the alignment: 3 RGB888 pixels are 9 bytes,
  // padded to 12 with alignment 4, while alignment 0 leaves 6 as is.
  for (const Case c : {Case{3, 2, PixelFormatRGB888, 4, 12}, Case{3, 2, PixelFormatI8, 1, 3},
                       Case{5, 1, PixelFormatA8, 8, 8}, Case{7, 3, PixelFormatRGBA8888, 4, 28},
                       Case{2, 2, PixelFormatBGR888, 0, 6}}) {
    auto p = TPixmap::Create(c.w, c.h, c.format, c.align);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pitch, c.pitch) << c.w << "x" << c.h << " format " << c.format;
    EXPECT_EQ(p->capacity, c.pitch * c.h);
  }
  // A negative size gives a valid empty pixmap rather than null, while unknown formats and sizes
  // too large to allocate give null.
  auto empty = TPixmap::Create(-4, 5, PixelFormatRGBA8888, 4);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->capacity, 0);
  EXPECT_EQ(empty->ReadPixel(0, 0), 0);
  EXPECT_TRUE(empty->Copy());
  EXPECT_FALSE(TPixmap::Create(4, 4, 0, 4));
  EXPECT_FALSE(TPixmap::Create(4, 4, 7, 4));
  EXPECT_FALSE(TPixmap::Create(1 << 20, 1 << 20, PixelFormatRGBA8888, 4));  // too large
  EXPECT_EQ(AlphaBitsPerPixel[PixelFormatBGRA8888], 8);
  EXPECT_EQ(AlphaBitsPerPixel[PixelFormatRGB888], 0);
}

TEST(PixmapTest, SinglePixelAccessPerFormat) {
  // 0xAARRGGBB written, bytes stored, and the value read back.
  struct Case {
    int format;
    std::vector<uint8_t> bytes;
    uint32_t read;
  };
  const uint32_t argb = 0x80102030;
  // Single-byte formats keep one channel: A8 keeps alpha and reads as white, and the I8 byte
  // equals the green channel in both this and the conversion test. Formats without alpha read back
  // as opaque.
  for (const Case& c :
       {Case{PixelFormatI8, {0x20}, 0xFF202020}, Case{PixelFormatA8, {0x80}, 0x80FFFFFF},
        Case{PixelFormatBGR888, {0x30, 0x20, 0x10}, 0xFF102030},
        Case{PixelFormatRGB888, {0x10, 0x20, 0x30}, 0xFF102030},
        Case{PixelFormatBGRA8888, {0x30, 0x20, 0x10, 0x80}, 0x80102030},
        Case{PixelFormatRGBA8888, {0x10, 0x20, 0x30, 0x80}, 0x80102030}}) {
    auto p = TPixmap::Create(2, 2, c.format, 4);
    p->WritePixel(1, 1, static_cast<int>(argb));
    const uint8_t* at = p->PixelPtr(1, 1);
    // PixelPtr is row y times pitch plus x times the format's bytes per pixel.
    EXPECT_EQ(at, p->pixels + p->pitch + BytesPerPixel[c.format]);
    EXPECT_EQ(std::vector<uint8_t>(at, at + c.bytes.size()), c.bytes) << "format " << c.format;
    EXPECT_EQ(static_cast<uint32_t>(p->ReadPixel(1, 1)), c.read) << "format " << c.format;
  }
}

TEST(PixmapTest, OutsideAccessReadsZeroAndWritesNothing) {
  auto p = TPixmap::Create(2, 2, PixelFormatRGBA8888, 4);
  p->ClearPixels(static_cast<int>(0xFF0000FF));
  // The last point is far outside on both axes, where an offset would not fit in int; it is
  // refused like the near misses, with no read or write.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1 << 30, 1 << 30}}) {
    EXPECT_EQ(p->ReadPixel(x, y), 0);
    p->WritePixel(x, y, -1);
    EXPECT_EQ(p->PixelPtr(x, y), nullptr);
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(static_cast<uint32_t>(p->ReadPixel(x, y)), 0xFF0000FFu);
}

TEST(PixmapTest, ConvertGoesThroughRgba) {
  auto src = TPixmap::Create(1, 1, PixelFormatRGBA8888, 4);
  src->WritePixel(0, 0, static_cast<int>(0x40306090));  // a 0x40, r 0x30, g 0x60, b 0x90
  // Expected 0xAARRGGBB after converting to each format and reading back.
  struct Case {
    int format;
    uint32_t read;
  };
  for (const Case c :
       {Case{PixelFormatI8, 0xFF606060}, Case{PixelFormatA8, 0x40FFFFFF},
        Case{PixelFormatBGR888, 0xFF306090}, Case{PixelFormatRGB888, 0xFF306090},
        Case{PixelFormatBGRA8888, 0x40306090}, Case{PixelFormatRGBA8888, 0x40306090}}) {
    auto to = src->Convert(c.format);
    ASSERT_TRUE(to);
    EXPECT_EQ(to->format, c.format);
    EXPECT_EQ(static_cast<uint32_t>(to->ReadPixel(0, 0)), c.read) << "format " << c.format;
    // And back: expanding from the format to RGBA8888.
    EXPECT_EQ(static_cast<uint32_t>(to->Convert(PixelFormatRGBA8888)->ReadPixel(0, 0)), c.read);
  }
  EXPECT_FALSE(src->Convert(9));
}

TEST(PixmapTest, WindowSharesMemoryKeepsItsSourceAliveAndIsClipped) {
  PixmapRef win;
  {
    auto p = Ramp(6, 5);
    // The window keeps the source's pitch and points into its memory; capacity -1 marks it as
    // owning none of it.
    win = p->Window(2, 1, 3, 3);
    EXPECT_EQ(win->capacity, -1);
    EXPECT_EQ(win->pitch, p->pitch);
    win->WritePixel(0, 0, 0x01020304);
    EXPECT_EQ(p->ReadPixel(2, 1), 0x01020304);
  }
  // The original is gone from our hands; the window still reads its memory.
  EXPECT_EQ(win->ReadPixel(0, 0), 0x01020304);
  // Window pixel (2, 2) is source (4, 3): red 10 * 4 + 3 = 43, green 104, blue 197.
  EXPECT_EQ(static_cast<uint32_t>(win->ReadPixel(2, 2)),
            0xFF000000u | (10u * 4 + 3) << 16 | (104u << 8) | 197u);

  auto p = Ramp(6, 5);
  struct Case {
    int x, y, w, h, cw, ch, px, py;
  };
  // Windows are clipped to the source: (-2, -1, 4, 3) keeps only x 0..1 and y 0..1, so it is 2x2
  // and starts at source (0, 0); a start past the edge or a negative size is empty, and a huge
  // size from the origin clips to the whole 6x5 without overflow.
  for (const Case c :
       {Case{-2, -1, 4, 3, 2, 2, 0, 0}, Case{4, 3, 10, 10, 2, 2, 4, 3},
        Case{6, 0, 2, 2, 0, 0, 0, 0}, Case{-9, -9, 3, 3, 0, 0, 0, 0}, Case{1, 1, -3, 2, 0, 0, 0, 0},
        Case{0, 0, 0x7fffffff, 0x7fffffff, 6, 5, 0, 0}}) {
    auto w = p->Window(c.x, c.y, c.w, c.h);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width, c.cw) << c.x << "," << c.y;
    EXPECT_EQ(w->height, c.ch) << c.x << "," << c.y;
    if (c.cw > 0) {
      EXPECT_EQ(w->ReadPixel(0, 0), p->ReadPixel(c.px, c.py));
    }
    w->ClearPixels(0);  // stays inside the window
  }
  // ClearPixels on a window touches only the window's pixels.
  auto q = Ramp(4, 4);
  q->Window(1, 1, 2, 2)->ClearPixels(static_cast<int>(0xFFFFFFFF));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(q->ReadPixel(x, y) == -1, inside) << x << "," << y;
    }
}

TEST(PixmapTest, StaticPixmapNeverFreesForeignMemory) {
  uint8_t buffer[16] = {};
  {
    // CreateStatic wraps the buffer with pitch 8, so pixel (1, 1) starts at byte 8 + 4 = 12: red
    // 0xBB there and alpha 0xAA at byte 15.
    auto p = TPixmap::CreateStatic(buffer, 2, 2, 8, PixelFormatRGBA8888);
    p->WritePixel(1, 1, static_cast<int>(0xAABBCCDD));
  }  // would be a bad free of stack memory if the static pixmap owned it
  EXPECT_EQ(buffer[12], 0xBB);
  EXPECT_EQ(buffer[15], 0xAA);
}

TEST(PixmapTest, PasteConvertsAndClips) {
  auto src = Ramp(3, 3, PixelFormatRGB888);
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{0, 0}, Case{-2, -1}, Case{3, 2}, Case{5, 5}, Case{-3, 0},
                       Case{0x7ffffff0, 0x7ffffff0}, Case{-0x7ffffff0, 1}}) {
    // Alignment 1 gives 5-pixel rows with no padding, and the format differs from the source's, so
    // each pasted pixel is converted; the offsets near INT_MAX must leave the destination
    // untouched.
    auto dst = TPixmap::Create(5, 4, PixelFormatBGRA8888, 1);
    dst->ClearPixels(0x11223344);
    dst->Paste(src, c.x, c.y);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const long long sx = static_cast<long long>(x) - c.x, sy = static_cast<long long>(y) - c.y;
        // Pixel (x, y) is covered when x - c.x and y - c.y land inside the 3x3 source: pasting at
        // (-2, -1) puts source (2, 1) at destination (0, 0).
        const bool covered = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
        const int want =
            covered ? src->ReadPixel(static_cast<int>(sx), static_cast<int>(sy)) : 0x11223344;
        EXPECT_EQ(dst->ReadPixel(x, y), want)
            << "paste at " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
  }
  auto dst = Ramp(2, 2);
  const int before = dst->ReadPixel(0, 0);
  // A null or empty source leaves the destination unchanged.
  dst->Paste(nullptr, 0, 0);
  dst->Paste(TPixmap::Create(0, 0, PixelFormatRGBA8888, 4), 0, 0);
  EXPECT_EQ(dst->ReadPixel(0, 0), before);
}

TEST(PixmapTest, PasteFromAWindowOfItselfReadsBeforeWriting) {
  auto p = Ramp(4, 4);
  auto original = p->Copy();
  // Source and destination overlap: copying rows top down would write row 0 into row 1 before
  // reading it, so passing needs every source row read before it is overwritten.
  p->Paste(p->Window(0, 0, 4, 3), 0, 1);  // shift down one row over itself
  for (int y = 1; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(p->ReadPixel(x, y), original->ReadPixel(x, y - 1));
}

TEST(PixmapTest, CopyAndFlip) {
  auto p = Ramp(3, 4, PixelFormatRGB888);  // pitch 9 rounded to 12
  auto c = p->Copy();
  // Row y of the flipped copy is row 3 - y of the source; the padding after each 9-byte row must
  // not shift the rows.
  auto f = FlipPixmapVertically(p);
  ASSERT_TRUE(c && f);
  EXPECT_NE(c->pixels, p->pixels);
  EXPECT_EQ(f->format, PixelFormatRGB888);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(c->ReadPixel(x, y), p->ReadPixel(x, y));
      EXPECT_EQ(f->ReadPixel(x, y), p->ReadPixel(x, 3 - y));
    }
  EXPECT_FALSE(FlipPixmapVertically(nullptr));
  // A zero-width pixmap still flips to one with the same height.
  EXPECT_EQ(FlipPixmapVertically(TPixmap::Create(0, 3, PixelFormatA8, 4))->height, 3);
}

TEST(PixmapTest, ResampleInterpolatesAndClampsAtTheEdges) {
  // Two pixels, red 0 and 200, stretched to four: sample positions -0.25
  // (clamped), 0.25, 0.75, 1.25 (clamped).
  auto p = TPixmap::Create(2, 1, PixelFormatRGB888, 4);
  p->WritePixel(0, 0, static_cast<int>(0xFF000000));
  p->WritePixel(1, 0, static_cast<int>(0xFFC80000));
  // The sample positions are (x + 0.5) * 2 / 4 - 0.5; position 0.25 gives 0 + 0.25 * 200 = 50 and
  // 0.75 gives 150.
  auto r = ResamplePixmap(p, 4, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->format, PixelFormatRGB888);
  const int reds[] = {0, 50, 150, 200};
  for (int x = 0; x < 4; ++x) EXPECT_EQ((r->ReadPixel(x, 0) >> 16) & 0xFF, reds[x]) << x;

  // A 4x4 halved samples the centre of each 2x2 block: horizontal then
  // vertical interpolation, truncated.
  auto q = TPixmap::Create(4, 4, PixelFormatRGBA8888, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) q->WritePixel(x, y, (x * 10 + y * 3) << 8 | 0xFF000000);
  auto h = ResamplePixmap(q, 2, 2);
  // Block (1, 1) samples (2.5, 2.5): green 25 + 7.5 = 32.5, truncated to 32.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ((h->ReadPixel(x, y) >> 8) & 0xFF,
                FloatToInt((2 * x + 0.5) * 10 + (2 * y + 0.5) * 3));

  // A negative target size gives an empty pixmap, and an empty source gives a target that reads 0.
  EXPECT_EQ(ResamplePixmap(p, -3, 2)->width, 0);
  auto fromEmpty = ResamplePixmap(TPixmap::Create(0, 0, PixelFormatRGBA8888, 4), 2, 2);
  EXPECT_EQ(fromEmpty->ReadPixel(1, 1), 0);
  // Resampling to the same size lands on pixel centres exactly, so each pixel comes back
  // unchanged.
  auto same = ResamplePixmap(q, 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(same->ReadPixel(x, y), q->ReadPixel(x, y));
}

TEST(PixmapTest, ApplyMaskColorKeysAndBleedsNeighbourColours) {
  // Row 0: key, (10,20,30), (40,50,61); row 1: key, key, key.
  auto p = TPixmap::Create(3, 2, PixelFormatRGB888, 4);
  p->ClearPixels(static_cast<int>(0xFFFF00FF));
  p->WritePixel(1, 0, 0x0A141E);
  p->WritePixel(2, 0, 0x28323D);
  // Keyed pixels become transparent and take the truncated average colour of their unkeyed
  // neighbours, diagonals included: (2, 1) has only diagonal (1, 0) and (2, 0) unkeyed, giving
  // (25, 35, 45.5), stored as (25, 35, 45).
  auto m = ApplyMaskColor(p, 255, 0, 255);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->format, PixelFormatRGBA8888);
  EXPECT_EQ(static_cast<uint32_t>(m->ReadPixel(1, 0)), 0xFF0A141Eu);
  EXPECT_EQ(static_cast<uint32_t>(m->ReadPixel(2, 0)), 0xFF28323Du);
  EXPECT_EQ(static_cast<uint32_t>(m->ReadPixel(0, 0)), 0x000A141Eu);  // one unkeyed neighbour
  EXPECT_EQ(static_cast<uint32_t>(m->ReadPixel(1, 1)),
            0x0019232Du);  // (25, 35, 45) averaged, truncated
  EXPECT_EQ(static_cast<uint32_t>(m->ReadPixel(2, 1)), 0x0019232Du);

  auto all = TPixmap::Create(2, 2, PixelFormatRGBA8888, 4);
  all->ClearPixels(0x7F000000);  // colour black with any alpha is the key (0, 0, 0)
  auto k = ApplyMaskColor(all, 0, 0, 0);
  EXPECT_EQ(k->ReadPixel(1, 1), 0);  // no unkeyed neighbour: black, transparent
  EXPECT_FALSE(ApplyMaskColor(nullptr, 0, 0, 0));
}

}  // namespace
}  // namespace engine
