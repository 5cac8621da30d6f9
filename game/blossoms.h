// Blossoms: green spiral curls that sprout on ledge edges and stems, wind up
// over a few seconds and are dropped once the view has climbed past them.
#pragma once

#include <memory>

#include "base/object.h"

namespace game {

// A blossom, held in BlossomList. Made with std::make_shared, since _C hands
// the blossom itself to the list.
struct _B : engine::TObject, std::enable_shared_from_this<_B> {
  float X = 0, Y = 0;  // the anchor, where the band starts (world pixels)
  float S = 0;         // radius: anchor to the spiral's centre
  float A = 0;         // angle of the anchor as seen from the centre, degrees
  float U = 0;         // full size in turns
  float N = 0;         // birth time (RoundTime)

  // Sets the anchor, radius and angle, draws the full size, takes the birth
  // time and appends the blossom to BlossomList.
  int _C(float x, float y, float s, float a);
};

// Draws a spiral band of growth * 72 segments that starts at (x, y) and winds
// clockwise into its centre, `radius` away at `angle`; `width` is the band's
// half-width as a fraction of the radius.
void DrawBlossom(float x, float y, float radius, float growth, float angle, float width);

// One pass of the blossom walk: draws every blossom with the band width
// factor and removes those that have scrolled out below the view.
void DrawBlossoms(float width);

}  // namespace game
