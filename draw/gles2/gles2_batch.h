// The drawing the OpenGL ES 2.0 driver holds back, to send it in few draw
// calls. It is kept in lanes, one for each kind of primitive and texture:
// points, lines, untextured triangles, and triangles of one texture. Every
// lane is one draw call (or one per 65,536 vertices).
//
// Points that light whole pixels in a blend mode where a transparent texel
// changes nothing (alpha, additive, alpha test) go into one more lane: a
// picture of the display, drawn as one textured rectangle, texel for pixel.
// A point costs OpenGL's rasteriser far more than a texel does, and a
// picture made of points (a texture painted pixel by pixel) draws in one go.
// Two points on one pixel would blend twice: the second sends the picture
// first.
//
// Most of what is drawn is quads (images, glyphs, rectangles), and a lane that
// holds nothing else needs no indices of its own: it is drawn with one fixed
// list of quad indices that every such lane shares.
//
// Sending lanes out of the order their primitives came in is only sound
// where they cannot touch the same pixel. So each lane keeps the box around
// everything in it, and a primitive whose box meets another lane's box sends
// that lane first: what is held back in different lanes never overlaps, and
// the lanes may go out in any order. A primitive with a coordinate that is not
// finite has a box that meets everything. A state change (blend mode,
// scissor, line width, resolution) and anything that reads or writes the
// back buffer directly sends every lane first.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class ES2Primitive { Points, Lines, Triangles };

// The most vertices a lane holds: what 16-bit indices reach.
constexpr std::size_t kES2LaneVertices = 65536;

struct ES2Vertex {
  float x = 0, y = 0;  // in the resolution's coordinates
  float u = 0, v = 0;  // texture coordinates (textured batches)
  uint8_t rgba[4] = {0, 0, 0, 0};
};

// A box in the resolution's coordinates, edges included.
struct ES2Box {
  float x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty
  static ES2Box Everything();
  // The box around n vertices, widened by `margin` on every side; everything
  // when a coordinate is not finite.
  static ES2Box Around(const ES2Vertex* v, int n, float margin);
  // The box around a quad's four corners, widened by `margin`.
  static ES2Box AroundQuad(const ES2Vertex* v, float margin);
  bool Empty() const { return !(x0 <= x1 && y0 <= y1); }
  bool Meets(const ES2Box& o) const {
    return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
  }
  void Add(const ES2Box& o) {
    if (o.Empty()) return;
    if (Empty()) {
      *this = o;
      return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

inline ES2Box ES2Box::AroundQuad(const ES2Vertex* v, float margin) {
  const float x0 = std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x));
  const float x1 = std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x));
  const float y0 = std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y));
  const float y1 = std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y));
  // A coordinate that is not finite makes the sum of all eight infinite or
  // not a number (so does a sum too large for a float, which only costs an
  // early send).
  const float sum = v[0].x + v[1].x + v[2].x + v[3].x + v[0].y + v[1].y + v[2].y + v[3].y;
  if (!(sum - sum == 0)) return Everything();
  return {x0 - margin, y0 - margin, x1 + margin, y1 + margin};
}

struct ES2Lane {
  ES2Primitive primitive = ES2Primitive::Triangles;
  unsigned texture = 0;
  // The first vertexCount vertices and indexCount indices are the lane's; the
  // arrays only grow, so that a lane refilled every frame allocates nothing.
  std::vector<ES2Vertex> vertices;
  std::vector<uint16_t> indices;  // triangles that are not all quads: three per triangle
  size_t vertexCount = 0, indexCount = 0;
  // Triangles in quads alone, four vertices each, cut (0, 1, 2), (0, 2, 3):
  // drawn with the shared quad indices, and `indices` holds none.
  bool quads = true;
  ES2Box box;
  bool Empty() const { return vertexCount == 0; }
};

// The indices of `quads` quads, four vertices each, cut as (0, 1, 2), (0, 2, 3).
void FillQuadIndices(uint16_t* indices, size_t quads, uint16_t firstVertex = 0);

// The picture lane: RGBA texels of the display, top row first, and which of
// them hold a point (alpha above 0; a point with alpha 0 changes nothing and
// is left out).
struct ES2Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> texels;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels with points: [x0, x1) x [y0, y1)
  ES2Box box;
  bool Empty() const { return x1 <= x0; }
};

// Where a primitive's vertices and indices go. Its indices count from
// `base`, the index of its first vertex in the lane; `indices` is null for a
// quad in a lane of quads, which needs none.
struct ES2Room {
  ES2Vertex* vertices = nullptr;
  uint16_t* indices = nullptr;
  uint16_t base = 0;
};

class ES2Batch {
public:
  using DrawLane = void (*)(const ES2Lane& lane);
  using DrawCanvas = void (*)(const ES2Canvas& canvas);
  ES2Batch(DrawLane drawLane, DrawCanvas drawCanvas) : draw_(drawLane), drawCanvas_(drawCanvas) {}

  // Room for a primitive of `vertexCount` vertices (and `indexCount` indices,
  // triangles only) inside `box`, sending first whatever it must come after.
  ES2Room Add(ES2Primitive primitive, unsigned texture, int vertexCount, int indexCount,
              const ES2Box& box);
  // Room for the four vertices of a quad of `texture` inside `box` (what Add
  // gives for four vertices and six indices, by a shorter way when the quad
  // goes where the last primitive went).
  ES2Vertex* AddQuad(unsigned texture, const ES2Box& box) {
    ES2Lane* hot = hot_;
    if (hot && hot->quads && hot->texture == texture && hot->primitive == ES2Primitive::Triangles &&
        hot->vertexCount + 4 <= std::min(hot->vertices.size(), kES2LaneVertices) &&
        !othersBox_.Meets(box) && (canvas_.Empty() || !canvas_.box.Meets(box))) {
      hot->box.Add(box);
      ES2Vertex* room = hot->vertices.data() + hot->vertexCount;
      hot->vertexCount += 4;
      return room;
    }
    return AddQuadSlowly(texture, box);
  }
  // Puts a point's colour on pixel (x, y) of a width x height display (the
  // pixel's box is `box`), sending first whatever it must come after.
  void AddPixel(int x, int y, const uint8_t rgba[4], int width, int height, const ES2Box& box);
  // Sends every lane.
  void Flush();

private:
  static constexpr int kLanes = 4;
  ES2Vertex* AddQuadSlowly(unsigned texture, const ES2Box& box);
  ES2Lane& LaneFor(ES2Primitive primitive, unsigned texture, size_t vertexCount, const ES2Box& box);
  void Send(ES2Lane& lane);
  void SendCanvas();

  DrawLane draw_;
  DrawCanvas drawCanvas_;
  std::array<ES2Lane, kLanes> lanes_;
  ES2Canvas canvas_;
  // The lane the last primitive went into, and the box around everything the
  // other lanes hold: a primitive of that lane outside that box goes in
  // without a look at the others. Null after anything else changed a lane.
  ES2Lane* hot_ = nullptr;
  ES2Box othersBox_;
};

}  // namespace engine
