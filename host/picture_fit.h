// Where a window's picture goes when it is shown larger than it was drawn (a
// full-screen view, a desktop that scales windows): as large as the area
// allows with its aspect kept, centred, the rest left for black bars.
#pragma once

namespace engine::host {

struct PictureRect {
  int x = 0, y = 0;  // from the area's top-left corner
  int width = 0, height = 0;
};

// The picture is scaled by the largest factor that fits. When a whole factor
// fills at least 90% of that size it is taken instead, so that every pixel
// of the picture becomes the same square of screen pixels; else each screen
// pixel shows the nearest picture pixel. Never larger than the area; an
// empty picture or area gives an empty rectangle.
PictureRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// A point of the area (as a window's events give it) in the picture's
// pixels, for a picture of this size shown at `shown`: a point in the bars
// lies outside the picture (below 0, or at its size and beyond).
void AreaToPicture(const PictureRect& shown, int pictureWidth, int pictureHeight, int* x, int* y);
// A picture pixel's place in the area: the centre of its square there.
void PictureToArea(const PictureRect& shown, int pictureWidth, int pictureHeight, int* x, int* y);

}  // namespace engine::host
