// The drawing the OpenGL ES 2.0 driver holds back, to send it in few draw
// calls. It is kept in lanes, one for each kind of primitive and texture:
// points, lines, untextured triangles, and triangles of one texture. Every
// lane is one draw call (or one per 65,536 vertices).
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
  explicit ES2Batch(DrawLane draw) : draw_(draw) {}

  // Room for a primitive of `vertexCount` vertices (and `indexCount` indices,
  // triangles only) inside `box`, sending first whatever it must come after.
  ES2Room Add(ES2Primitive primitive, unsigned texture, int vertexCount, int indexCount,
              const ES2Box& box);
  // Sends every lane.
  void Flush();
  bool Empty() const;

private:
  static constexpr int kLanes = 4;
  static constexpr std::size_t kMaxVertices = 65536;  // what 16-bit indices reach
  void Send(ES2Lane& lane);

  DrawLane draw_;
  ES2Lane lanes_[kLanes];
};

}  // namespace engine
