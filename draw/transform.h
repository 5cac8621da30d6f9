// The drawing transform: the 2x2 matrix of rotation and scale that places a
// shape's own coordinates on the display, with its columns (ix, jx) and
// (iy, jy). Every place that transforms a point goes through it, so that the
// arithmetic, and with it the rounding, is the same everywhere.
#pragma once

namespace engine {

struct Transform2D {
  float ix = 1, iy = 0, jx = 0, jy = 1;

  // A local point placed through the matrix.
  float X(float x, float y) const { return x * ix + y * iy; }
  float Y(float x, float y) const { return x * jx + y * jy; }

  // (ox, oy) moved by a local point placed through the matrix, added term by
  // term in this order: ox + x * ix + y * iy (the text's pen moves so).
  float MoveX(float ox, float x, float y) const { return ox + x * ix + y * iy; }
  float MoveY(float oy, float x, float y) const { return oy + x * jx + y * jy; }

  // Rotation by `degrees` (clockwise on the display, y down) after scaling by
  // (sx, sy), computed in double and rounded once to float.
  static Transform2D RotationScale(float degrees, float sx, float sy);
};

}  // namespace engine
