// Where a picture goes in a larger area: aspect kept, centred, a whole
// factor where it fills nearly as much, never outside the area.
#include <gtest/gtest.h>

#include <array>

#include "host/picture_fit.h"

namespace engine::host {
namespace {

TEST(FitPicture, KeepsTheAspectCentresAndPrefersWholeFactors) {
  struct Case {
    int pw, ph, aw, ah;
    PictureRect want;
  } cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600}},        // the same size
      {800, 600, 1280, 1024, {0, 32, 1280, 960}},    // 1.6: bars above and below
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // 1.8: bars at the sides
      {800, 600, 3840, 2160, {480, 0, 2880, 2160}},  // 3.6: 3 fills only 83%
      {800, 600, 1700, 1250, {50, 25, 1600, 1200}},  // 2.08: 2 fills 96%
      {800, 600, 801, 1000, {0, 200, 800, 600}},     // 1.00125: 1 fills 99.9%
      {800, 600, 1600, 1200, {0, 0, 1600, 1200}},    // a desktop scaled by 2
      {800, 600, 400, 400, {0, 50, 400, 300}},       // smaller: scaled down
      {800, 600, 1001, 1000, {0, 124, 1001, 751}},   // 1.25125, rounded
      {3, 1, 1, 1000, {0, 499, 1, 1}},               // never below one pixel
  };
  for (const Case& c : cases) {
    const PictureRect r = FitPicture(c.pw, c.ph, c.aw, c.ah);
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
              (std::array{c.want.x, c.want.y, c.want.width, c.want.height}))
        << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
    EXPECT_LE(r.x + r.width, c.aw);
    EXPECT_LE(r.y + r.height, c.ah);
  }
  for (const auto& [pw, ph, aw, ah] : {std::array{0, 600, 800, 600}, std::array{800, 600, 0, 600},
                                       std::array{800, -1, 800, 600}}) {
    const PictureRect r = FitPicture(pw, ph, aw, ah);
    EXPECT_EQ(r.width * r.height, 0);
  }
}

// Points of a window showing an 800x600 picture at 1.6 between bars of 32
// rows, to picture pixels and back.
TEST(FitPicture, PointsBetweenTheWindowAndThePicture) {
  const PictureRect shown = FitPicture(800, 600, 1280, 1024);
  const struct {
    int x, y, px, py;
  } cases[] = {{0, 32, 0, 0},        {1, 33, 0, 0},        {2, 34, 1, 1},
               {639, 511, 399, 299}, {640, 512, 400, 300}, {1279, 991, 799, 599},
               {0, 31, 0, -1},       {0, 992, 0, 600},     {0, 0, 0, -20}};
  for (const auto& c : cases) {
    int x = c.x, y = c.y;
    AreaToPicture(shown, 800, 600, &x, &y);
    EXPECT_EQ((std::array{x, y}), (std::array{c.px, c.py})) << c.x << "," << c.y;
  }
  // Every picture pixel's centre comes back as that pixel.
  for (int px = 0; px < 800; px += 7) {
    int x = px, y = px * 3 / 4;
    PictureToArea(shown, 800, 600, &x, &y);
    AreaToPicture(shown, 800, 600, &x, &y);
    EXPECT_EQ((std::array{x, y}), (std::array{px, px * 3 / 4}));
  }
}

}  // namespace
}  // namespace engine::host
