// Ledges: every solid rectangle of the game (walls, floor and the rows of the
// shaft), their contact test, their per-frame drawing with crumbling and
// drifting, the blossom spawn point on their outlines, and the row generator.
#pragma once

#include <memory>

#include "base/object.h"

namespace game {

// Effect flags of a ledge.
constexpr int kCrumbling = 1;
constexpr int kDrifting = 2;

// A ledge: an axis-aligned rectangle held in LedgeList. Made with
// std::make_shared, since _C hands the ledge itself to the list.
struct _R : engine::TObject, std::enable_shared_from_this<_R> {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // left, top, right (X1 + w), bottom (Y1 + h)
  float P = 0;                         // RoundTime after which the ledge is removed
  int Z = 0;                           // 1 once Coll has reported a contact
  int E = 0;                           // effect flags
  int VX = 0;                          // drift in pixels per frame

  // Contact with the box from (x1, y1) to (x2, y2), right and bottom edges
  // excluded; a box whose top edge meets this ledge's bottom edge counts. The
  // first contact marks the ledge as touched and, for a drifting ledge landed
  // on, starts its drift.
  int Coll(int x1, int y1, int x2, int y2);
  // Sets the rectangle and flags and appends the ledge to LedgeList.
  int _C(int x, int y, int w, int h, int e);

  // 1 if a ledge reports contact with the box (x, y, w, h); only the first
  // such ledge in list order is asked.
  static int Collides(int x, int y, int w, int h);
  // Draws every ledge, removes spent ones, moves drifting ones.
  static int Draw();
  // A point on the outline of a ledge near the bottom of the view, with the
  // angle a blossom there starts at.
  static int SPos(float& x, float& y, float& a);
};

// The row tables, indexed by the row's tier (row number / 10, at most 7).
extern const int RowFlagMask[8];
extern const int RowExtraMax[8];
extern const int RowWidthMax[8];

// Makes the ledges of row RowCount and advances the row walk (the caller
// counts the row).
void AddLedgeRow();

}  // namespace game
