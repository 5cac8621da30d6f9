// Image files through the loader chain: a corpus of every PNG, JPEG, BMP and
// TGA variant the engine reads, made by ImageMagick (tests/images/
// make_corpus.sh) and decoded to the pixels ImageMagick (TGA: netpbm) reads
// from the same files; run-length BMPs made by hand; damaged and hostile files refused
// with their reason; images, strips and streams loaded through the front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "draw/draw_layer.h"
#include "draw/image.h"
#include "draw/pixmap_loader.h"
#include "image_files/image_file_loader.h"
#include "image_files/image_loading.h"
#include "io/bank.h"
#include "io/io_error.h"
#include "io/stream.h"
#include "unit/file_corpus.h"

namespace engine {
namespace {

using namespace file_corpus;

const std::string& Corpus() {
  static const std::string folder =
      FindOrMakeCorpus("CLIMBER_IMAGE_CORPUS", CLIMBER_SOURCE_DIR "/tests/images/make_corpus.sh",
                       "climber-image-corpus");
  return folder;
}

struct CorpusFile {
  std::string name;
  int width = 0, height = 0;
  bool alpha = false;
  int tolerance = 0;
};

std::vector<CorpusFile> CorpusFiles() {
  std::vector<CorpusFile> files;
  std::ifstream list(Corpus() + "/corpus.txt");
  CorpusFile f;
  int alpha = 0;
  while (list >> f.name >> f.width >> f.height >> alpha >> f.tolerance) {
    f.alpha = alpha != 0;
    files.push_back(f);
  }
  return files;
}

// FNV-1a of the pixels, row by row (not the padding between rows), in hex.
std::string DigestOf(TPixmap& p) {
  Digest digest;
  const size_t row = size_t(p.width) * size_t(BytesPerPixel[p.format]);
  for (int y = 0; y < p.height; ++y)
    for (size_t i = 0; i < row; ++i) digest.Add(p.PixelPtr(0, y)[i]);
  return digest.Hex();
}

class ImageFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPixmapLoadersForTests();
    ASSERT_FALSE(Corpus().empty()) << "the image corpus could not be made";
  }
  void TearDown() override { ResetDrawLayerForTests(); }

  static std::string At(const std::string& name) { return Corpus() + "/" + name; }

  // Loads bytes written to a file of the corpus folder; the reason when
  // they are refused.
  static std::string RefusalOf(const Bytes& bytes, const std::string& name) {
    WriteBytes(At(name), bytes);
    if (LoadPixmap(At(name))) return "<loaded>";
    return LastIOError();
  }
};

TEST_F(ImageFiles, EveryVariantDecodesToThePixelsImageMagickReads) {
  const auto files = CorpusFiles();
  ASSERT_GE(files.size(), 30u);
  for (const CorpusFile& f : files) {
    SCOPED_TRACE(f.name);
    PixmapRef p = LoadPixmap(At(f.name));
    ASSERT_TRUE(p) << LastIOError();
    EXPECT_EQ(LastIOError(), "");
    ASSERT_EQ(p->width, f.width);
    ASSERT_EQ(p->height, f.height);
    ASSERT_EQ(p->format, f.alpha ? PixelFormatRGBA8888 : PixelFormatRGB888);
    const Bytes want = ReadBytes(At(f.name + ".rgba"));
    ASSERT_EQ(want.size(), size_t(4) * f.width * f.height);
    const int channels = f.alpha ? 4 : 3;
    int worst = 0, wrong = 0;
    std::string first;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const uint8_t* got = p->PixelPtr(x, y);
        const uint8_t* w = &want[(size_t(y) * f.width + x) * 4];
        for (int c = 0; c < channels; ++c) {
          const int diff = std::abs(int(got[c]) - int(w[c]));
          worst = std::max(worst, diff);
          if (diff > f.tolerance && wrong++ == 0)
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                    std::to_string(c) + ": " + std::to_string(got[c]) + " for " +
                    std::to_string(w[c]);
        }
        if (!f.alpha) {
          EXPECT_EQ(w[3], 255) << "an opaque variant read with alpha";
        }
      }
    EXPECT_EQ(wrong, 0) << "largest difference " << worst << "; first at " << first;

    // JPEG's pixels too are the same in every build.
    ExpectDigestOfEveryBuild(At(f.name + ".digest"), DigestOf(*p), "pixels");
  }
}

// Run-length BMPs: 6 x 4 pixels, bottom row first. Each fixture uses runs,
// pixels as they are (odd counts, padded), a jump, the end of a line and of
// the image; pixels the runs skip take palette entry 0.
Bytes RunLengthBmp(int bits, const Bytes& runs) {
  const int colours = 1 << bits;
  const uint32_t header = 14 + 40 + 4 * colours;
  Bytes b(header, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, header + uint32_t(runs.size()));
  put32(10, header);
  put32(14, 40);
  put32(18, 6);  // width
  put32(22, 4);  // height
  b[26] = 1;
  b[28] = uint8_t(bits);
  put32(30, bits == 8 ? 1 : 2);  // compression: RLE8, RLE4
  put32(34, uint32_t(runs.size()));
  for (int i = 0; i < colours; ++i) {  // entry i: blue i, green 10 i, red 100 + i
    b[54 + 4 * i] = uint8_t(i);
    b[55 + 4 * i] = uint8_t(10 * i);
    b[56 + 4 * i] = uint8_t(100 + i);
  }
  b.insert(b.end(), runs.begin(), runs.end());
  return b;
}

TEST_F(ImageFiles, RunLengthBmpsDecodeRunsLiteralsJumpsAndLineEnds) {
  struct Case {
    const char* name;
    int bits;
    Bytes runs;
    const char* rows;  // palette indices, top row first, as hex digits
  };
  const Case cases[] = {
      {"RLE8",
       8,
       {3, 5, 0, 3, 1, 2, 3, 0, 0, 0,  // bottom: three 5s, literals 1 2 3 (padded), line end
        0, 2, 2, 1,                    // a jump 2 right and 1 up: to (2, row 2)
        2, 7, 0, 0,                    // two 7s, line end
        6, 9,                          // the top row: six 9s
        0, 1},
       "999999"
       "007700"
       "000000"
       "555123"},
      {"RLE4",
       4,
       {5, 0xab, 0,    0,                    // bottom: a b a b a, line end
        0, 3,    0x12, 0x30, 0, 0,           // literals 1 2 3 (two bytes: a whole word), line end
        4, 0xcc, 0,    2,    1, 0, 1, 0xde,  // four c, a jump 1 right, one d
        0, 1},                               // the end: the top row is skipped
       "000000"
       "cccc0d"
       "123000"
       "ababa0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(At(std::string("hand-") + c.name + ".bmp"), RunLengthBmp(c.bits, c.runs));
    PixmapRef p = LoadPixmap(At(std::string("hand-") + c.name + ".bmp"));
    ASSERT_TRUE(p) << LastIOError();
    ASSERT_EQ(p->format, PixelFormatRGB888);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const char digit = c.rows[y * 6 + x];
        const int index = digit <= '9' ? digit - '0' : digit - 'a' + 10;
        const uint8_t* px = p->PixelPtr(x, y);
        EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}),
                  (std::vector<int>{100 + index, 10 * index, index}))
            << "at (" << x << ", " << y << ")";
      }
  }
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// A PNG with its IHDR's width and height replaced (and its CRC made right).
Bytes WithPngSize(Bytes png, uint32_t width, uint32_t height) {
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, Crc32(&png[12], 17));
  return png;
}

TEST_F(ImageFiles, DamagedAndHostileFilesAreRefusedWithTheirReason) {
  const Bytes png = ReadBytes(At("png-rgba.png"));
  const Bytes jpeg = ReadBytes(At("jpeg-progressive.jpg"));
  const Bytes baseline = ReadBytes(At("jpeg-baseline.jpg"));
  const Bytes bmp = ReadBytes(At("bmp-24.bmp"));
  const Bytes tga = ReadBytes(At("tga-rgb-rle.tga"));
  auto cut = [](Bytes b, size_t keep) {
    b.resize(keep);
    return b;
  };
  auto at = [](const Bytes& b, const Bytes& marker) {
    const auto found = std::search(b.begin(), b.end(), marker.begin(), marker.end());
    EXPECT_NE(found, b.end()) << "a fixture lacks the marker it damages";
    return size_t(found - b.begin());
  };
  auto flip = [](Bytes b, size_t where, uint8_t to = 0) {
    b[where] = to ? to : b[where] ^ 0x20;
    return b;
  };
  auto fill = [](Bytes b, size_t where, size_t count, uint8_t to) {
    std::fill_n(b.begin() + static_cast<ptrdiff_t>(where), count, to);
    return b;
  };
  auto little = [](Bytes b, size_t where, uint32_t v, int size) {
    for (int i = 0; i < size; ++i) b[where + i] = uint8_t(v >> (8 * i));
    return b;
  };
  // A black 6000 x 6000 PNG (a few kilobytes) that says it is 16 x 16: its
  // pixel data would inflate to 36 MB.
  const Bytes bomb = WithPngSize(ReadBytes(At("bomb.png")), 16, 16);
  const size_t idat = at(png, {'I', 'D', 'A', 'T'});
  const size_t idatLength = size_t(png[idat - 4]) << 24 | size_t(png[idat - 3]) << 16 |
                            size_t(png[idat - 2]) << 8 | png[idat - 1];
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a PNG cut short", cut(png, png.size() / 2), "(PNG: the file ends early)"},
      {"a PNG with damaged pixel data", flip(png, idat + 10), "(PNG: IDAT: "},
      {"a PNG whose pixel chunk fails its checksum", flip(png, idat + 4 + idatLength),
       "(PNG: IDAT: CRC error)"},
      {"a PNG of 0 x 23", WithPngSize(png, 0, 23), "(PNG: "},
      {"a PNG of 20000 x 20000", WithPngSize(png, 20000, 20000), "(PNG: "},
      {"a PNG of 16384 x 16384 (over 256 MiB)", WithPngSize(png, 16384, 16384),
       "(PNG: 16384 x 16384 pixels is more than an image may have)"},
      {"a PNG bomb", bomb, "(PNG: more image data than its size holds)"},
      {"a JPEG cut short", cut(jpeg, jpeg.size() * 2 / 3), "(JPEG: the file ends early)"},
      {"a JPEG cut short and closed with its end marker",
       [&] {
         Bytes b = cut(baseline, baseline.size() * 2 / 3);
         b.insert(b.end(), {0xff, 0xd9});
         return b;
       }(),
       "(JPEG: the file ends early)"},
      {"a JPEG with a broken marker", flip(jpeg, at(jpeg, {0xff, 0xdb}) + 1, 0x02), "(JPEG: "},
      {"a JPEG Huffman table of 16 x 255 codes", fill(jpeg, at(jpeg, {0xff, 0xc4}) + 5, 16, 0xff),
       "(JPEG: Bogus Huffman table definition)"},
      {"a BMP cut short", cut(bmp, bmp.size() - 40), "(BMP: the file ends early)"},
      {"a BMP of 0 x 23", little(bmp, 18, 0, 4), "(BMP: "},
      {"a BMP of 30000 x 30000", little(little(bmp, 18, 30000, 4), 22, 30000, 4), "(BMP: "},
      {"a run-length BMP without its end", cut(ReadBytes(At("bmp-8-rle.bmp")), 1100),
       "(BMP: the file ends early)"},
      {"a TGA cut short", cut(tga, tga.size() / 2), "(TGA: the file ends early)"},
      {"a TGA of 65535 x 65535", little(little(tga, 12, 65535, 2), 14, 65535, 2), "(TGA: "},
      // Run-length packets of 128 pixels would need 512 KiB for 4096 x 4096.
      {"a run-length TGA far shorter than its pixels",
       little(little(tga, 12, 4096, 2), 14, 4096, 2), "(TGA: the file ends early)"},
      // 2 x 2 pixels over a colour map of two entries (24 bits each).
      {"a colour-mapped TGA whose indices run past its map",
       Bytes{0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0, 9, 9, 9, 7, 7, 7, 0, 1, 2, 3},
       "(TGA: a colour index past the end of its colour map)"},
      {"a run-length colour-mapped TGA whose index runs past its map",
       Bytes{0, 1, 9, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0, 9, 9, 9, 7, 7, 7, 0x83, 5},
       "(TGA: a colour index past the end of its colour map)"},
      {"no image at all", Bytes{'h', 'e', 'l', 'l', 'o', '\n'},
       "(not a picture in a format the loaders read)"},
      {"an empty file", Bytes{}, "(not a picture in a format the loaders read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = RefusalOf(c.bytes, "bad.bin");
    EXPECT_NE(reason.find("cannot load '" + At("bad.bin") + "' "), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  }
  EXPECT_FALSE(LoadPixmap(At("no such file.png")));
  EXPECT_NE(LastIOError().find("cannot open '" + At("no such file.png") + "' ("),
            std::string::npos);
}

TEST_F(ImageFiles, ImagesStripsStreamsAndBanksLoadThroughTheFrontEnd) {
  // An image from a path, and the mask colour (black) on an opaque file:
  // black pixels turn transparent, the rest stay opaque.
  ImageRef image = LoadImage(At("png-rgb.png"), -1);
  ASSERT_TRUE(image) << LastIOError();
  EXPECT_EQ(image->width, 37);
  EXPECT_EQ(image->height, 23);
  PixmapRef masked = image->Lock(0, 1, 0);
  ASSERT_EQ(masked->format, PixelFormatRGBA8888);
  const Bytes opaque = ReadBytes(At("png-rgb.png.rgba"));
  int black = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint8_t* w = &opaque[(size_t(y) * 37 + x) * 4];
      const bool isBlack = w[0] == 0 && w[1] == 0 && w[2] == 0;
      black += isBlack;
      EXPECT_EQ(masked->PixelPtr(x, y)[3], isBlack ? 0 : 255) << "at (" << x << ", " << y << ")";
    }
  EXPECT_GT(black, 0) << "the picture has no black to mask";
  // A file with alpha keeps it: the mask does not apply.
  ImageRef withAlpha = LoadImage(At("png-rgba.png").c_str(), -1);
  ASSERT_TRUE(withAlpha);
  const Bytes want = ReadBytes(At("png-rgba.png.rgba"));
  EXPECT_EQ(withAlpha->Lock(0, 1, 0)->PixelPtr(30, 20)[3], want[(20 * 37 + 30) * 4 + 3]);
  EXPECT_FALSE(LoadImage(At("no such file.png"), -1));
  EXPECT_FALSE(LoadImage(nullptr, -1));

  // A strip: 37 x 23 in cells of 12 x 11 is 3 across and 2 down.
  ImageRef strip = LoadAnimImage(At("bmp-24.bmp"), 12, 11, 1, 5, -1);
  ASSERT_TRUE(strip) << LastIOError();
  EXPECT_EQ(strip->pixmaps.size(), 5u);
  EXPECT_FALSE(LoadAnimImage(At("bmp-24.bmp"), 12, 11, 1, 6, -1));

  // A stream from its position, and a bank.
  const Bytes tga = ReadBytes(At("tga-rgba-rle.tga"));
  Bytes framed = {'x', 'y', 'z'};
  framed.insert(framed.end(), tga.begin(), tga.end());
  StreamRef stream = CreateMemoryStream(framed.data(), int64_t(framed.size()));
  stream->Seek(3);
  PixmapRef fromStream = LoadPixmap(ObjectRef(stream));
  ASSERT_TRUE(fromStream) << LastIOError();
  EXPECT_EQ(fromStream->format, PixelFormatRGBA8888);
  BankRef bank = CreateBank(int64_t(tga.size()));
  std::copy(tga.begin(), tga.end(), bank->Data());
  PixmapRef fromBank = LoadPixmap(ObjectRef(bank));
  ASSERT_TRUE(fromBank) << LastIOError();
  EXPECT_EQ(0, std::memcmp(fromBank->PixelPtr(0, 0), fromStream->PixelPtr(0, 0),
                           size_t(fromBank->pitch) * 23));
}

// A game's own loader goes first; the engine's still reads what it refuses.
TEST_F(ImageFiles, AGamesOwnLoaderIsAskedFirst) {
  struct OneByOne : TPixmapLoader {
    int asked = 0;
    PixmapRef LoadPixmap(TStream& stream, std::string& reason) override {
      ++asked;
      if (stream.ReadByte() != '1') return nullptr;
      return TPixmap::Create(1, 1, PixelFormatRGBA8888);
    }
  };
  auto mine = std::make_shared<OneByOne>();
  AddPixmapLoader(mine);
  WriteBytes(At("one.bin"), {'1'});
  PixmapRef one = LoadPixmap(At("one.bin"));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->width, 1);
  ASSERT_TRUE(LoadPixmap(At("png-grey8.png")));
  EXPECT_EQ(mine->asked, 2);
}

}  // namespace
}  // namespace engine
