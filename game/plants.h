// The climbing plants: eight wavy stems rising from the floor and two vines
// wound round the walls, growing with the round; and DrawScenery, which draws
// the blossoms and the plants twice, wide and dark, then narrow and light.
#pragma once

namespace game {

// Two passes (0 and 1): each draws the blossoms, the two vines, the eight stems.
void DrawScenery();

// A helix round the vertical line at x, rising from `base` by `height`, of
// which the half behind the wall is left out.
void DrawVine(float x, float base, float radius, float height, float thickness);

// A wavy band rising `length` from (x, base), tapering to its tip; then, one
// chance in 501, sprouts a blossom on it.
void DrawStem(float x, float base, float amplitude, float length, float persistence, float ratio,
              float phase, float halfWidth);

// Fills StemShapes with a persistence and a frequency ratio per stem.
void MakeStemShapes();

}  // namespace game
