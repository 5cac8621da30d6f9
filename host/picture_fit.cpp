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

}  // namespace engine::host
