// Fitting a picture into a larger area (see picture_fit.h).
#include "host/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace engine::host {

PictureRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  const double fit = std::min(static_cast<double>(areaWidth) / pictureWidth,
                              static_cast<double>(areaHeight) / pictureHeight);
  const double whole = std::floor(fit);
  const double scale = whole >= 1 && whole >= 0.9 * fit ? whole : fit;
  PictureRect r;
  // Rounded, then held inside the area (a factor that fits may round up).
  r.width = std::clamp(static_cast<int>(std::lround(pictureWidth * scale)), 1, areaWidth);
  r.height = std::clamp(static_cast<int>(std::lround(pictureHeight * scale)), 1, areaHeight);
  r.x = (areaWidth - r.width) / 2;
  r.y = (areaHeight - r.height) / 2;
  return r;
}

void AreaToPicture(const PictureRect& shown, int pictureWidth, int pictureHeight, int* x, int* y) {
  if (shown.width <= 0 || shown.height <= 0) return;
  // Floor division, also left of and above the picture.
  const auto scale = [](int v, int from, int size, int to) {
    const long long d = static_cast<long long>(v - from) * to;
    return static_cast<int>(d >= 0 ? d / size : -((-d + size - 1) / size));
  };
  *x = scale(*x, shown.x, shown.width, pictureWidth);
  *y = scale(*y, shown.y, shown.height, pictureHeight);
}

void PictureToArea(const PictureRect& shown, int pictureWidth, int pictureHeight, int* x, int* y) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return;
  *x = shown.x + static_cast<int>((2LL * *x + 1) * shown.width / (2LL * pictureWidth));
  *y = shown.y + static_cast<int>((2LL * *y + 1) * shown.height / (2LL * pictureHeight));
}

}  // namespace engine::host
