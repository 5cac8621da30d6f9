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
// Sending lanes out of the order their primitives came in is only sound
// where they cannot touch the same pixel. So each lane keeps the box around
// everything in it, and a primitive whose box meets another lane's box sends
// that lane first: what is held back in different lanes never overlaps, and
// the lanes may go out in any order. A primitive with a coordinate that is not
// finite has a box that meets everything. A state change (blend mode,
// scissor, line width, resolution) and anything that reads or writes the
// back buffer directly sends every lane first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class ES2Primitive { Points, Lines, Triangles };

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
  bool Empty() const { return !(x0 <= x1 && y0 <= y1); }
  bool Meets(const ES2Box& other) const;
  void Add(const ES2Box& other);
};

struct ES2Lane {
  ES2Primitive primitive = ES2Primitive::Triangles;
  unsigned texture = 0;
  std::vector<ES2Vertex> vertices;
  std::vector<uint16_t> indices;  // triangles: three per triangle
  ES2Box box;
  bool Empty() const { return vertices.empty(); }
};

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
// `base`, the index of its first vertex in the lane.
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
  // Puts a point's colour on pixel (x, y) of a width x height display (the
  // pixel's box is `box`), sending first whatever it must come after.
  void AddPixel(int x, int y, const uint8_t rgba[4], int width, int height, const ES2Box& box);
  // Sends every lane.
  void Flush();

private:
  static constexpr int kLanes = 4;
  static constexpr std::size_t kMaxVertices = 65536;  // what 16-bit indices reach
  void Send(ES2Lane& lane);
  void SendCanvas();

  DrawLane draw_;
  DrawCanvas drawCanvas_;
  std::array<ES2Lane, kLanes> lanes_;
  ES2Canvas canvas_;
};

}  // namespace engine
