// The drawing transform.
#include "draw/transform.h"

#include "base/math.h"

namespace engine {

Transform2D Transform2D::RotationScale(float degrees, float sx, float sy) {
  const double sn = SinDeg(degrees);
  const double cs = CosDeg(degrees);
  Transform2D t;
  // At 90 degrees (sine 1, cosine 0) with unit scale, X(1, 0) = 0 and Y(1, 0) = 1, so the local x
  // axis points down the display.
  t.ix = static_cast<float>(cs * sx);
  t.iy = static_cast<float>(-sn * sy);
  t.jx = static_cast<float>(sn * sx);
  t.jy = static_cast<float>(cs * sy);
  return t;
}

}  // namespace engine
