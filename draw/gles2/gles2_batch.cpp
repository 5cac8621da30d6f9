// The OpenGL ES 2.0 driver's lanes of held-back drawing (see gles2_batch.h).
#include "draw/gles2/gles2_batch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Edges at plus and minus the largest float, so this box meets every non-empty box; a primitive
// with a coordinate that is not finite thus sends every lane before it goes in.
ES2Box ES2Box::Everything() {
  const float huge = std::numeric_limits<float>::max();
  return {-huge, -huge, huge, huge};
}

// Reads v[0] before the loop, so n must be at least 1; the sum is kept because std::min and
// std::max pass a NaN coordinate over without showing it in the box.
ES2Box ES2Box::Around(const ES2Vertex* v, int n, float margin) {
  ES2Box box{v[0].x, v[0].y, v[0].x, v[0].y};
  float sum = 0;  // not finite when a coordinate is not (as in AroundQuad)
  for (int i = 0; i < n; ++i) {
    box.x0 = std::min(box.x0, v[i].x);
    box.y0 = std::min(box.y0, v[i].y);
    box.x1 = std::max(box.x1, v[i].x);
    box.y1 = std::max(box.y1, v[i].y);
    sum += v[i].x + v[i].y;
  }
  // An infinite x makes sum infinite, and inf - inf is NaN, so the test fails; a NaN fails it
  // directly.
  if (!(sum - sum == 0)) return Everything();
  box.x0 -= margin;
  box.y0 -= margin;
  box.x1 += margin;
  box.y1 += margin;
  return box;
}

// For firstVertex 8 and two quads it writes 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15; each base
// is truncated to 16 bits.
void FillQuadIndices(uint16_t* indices, size_t quads, uint16_t firstVertex) {
  for (size_t q = 0; q < quads; ++q) {
    const auto b = static_cast<uint16_t>(firstVertex + 4 * q);
    *indices++ = b;
    *indices++ = static_cast<uint16_t>(b + 1);
    *indices++ = static_cast<uint16_t>(b + 2);
    *indices++ = b;
    *indices++ = static_cast<uint16_t>(b + 2);
    *indices++ = static_cast<uint16_t>(b + 3);
  }
}

namespace {

// Makes room for n more elements past the first `used`.
template <typename T>
T* Grow(std::vector<T>& storage, size_t used, size_t n) {
  // Grows to at least double the size, so a lane filled one primitive at a time reallocates
  // rarely; the returned pointer lasts only until the next Grow of the same vector.
  if (storage.size() < used + n) storage.resize(std::max(used + n, storage.size() * 2));
  return storage.data() + used;
}

}  // namespace

ES2Lane& ES2Batch::LaneFor(ES2Primitive primitive, unsigned texture, size_t vertexCount,
                           const ES2Box& box) {
  if (!canvas_.Empty() && canvas_.box.Meets(box)) SendCanvas();
  ES2Lane* hot = hot_;
  if (hot && hot->primitive == primitive && hot->texture == texture && !othersBox_.Meets(box) &&
      hot->vertexCount + vertexCount <= kES2LaneVertices) {
    return *hot;
  }
  ES2Lane* lane = nullptr;
  for (ES2Lane& l : lanes_) {
    if (l.Empty()) continue;
    if (l.primitive == primitive && l.texture == texture) {
      lane = &l;
    } else if (l.box.Meets(box)) {
      Send(l);  // it came first, and may be under this primitive
    }
  }
  // A full matching lane is sent, and the branch below hands out the first empty lane, which may
  // be a different one.
  if (lane && lane->vertexCount + vertexCount > kES2LaneVertices) Send(*lane);
  if (!lane || lane->Empty()) {
    lane = nullptr;
    for (ES2Lane& l : lanes_) {
      if (l.Empty()) {
        lane = &l;
        break;
      }
    }
    // Flush sends the picture and every lane, so lanes_[0] is then empty.
    if (!lane) {  // every lane taken: send them all
      Flush();
      lane = &lanes_[0];
    }
    lane->primitive = primitive;
    lane->texture = texture;
    // The lane may have held another primitive or texture before, so its box and quads flag start
    // over.
    lane->box = ES2Box{};
    lane->quads = true;
  }
  hot_ = lane;
  // Recomputed so that the next primitive for this lane, and AddQuad's shortcut, can skip the
  // scan.
  othersBox_ = ES2Box{};
  for (const ES2Lane& l : lanes_) {
    if (&l != lane && !l.Empty()) othersBox_.Add(l.box);
  }
  return *lane;
}

ES2Room ES2Batch::Add(ES2Primitive primitive, unsigned texture, int vertexCount, int indexCount,
                      const ES2Box& box) {
  const auto n = static_cast<size_t>(vertexCount);
  ES2Lane& lane = LaneFor(primitive, texture, n, box);
  lane.box.Add(box);
  // The new primitive's first vertex index; lanes stay within kES2LaneVertices, so it fits 16
  // bits.
  const auto base = static_cast<uint16_t>(lane.vertexCount);
  ES2Room room{Grow(lane.vertices, lane.vertexCount, n), nullptr, base};
  lane.vertexCount += n;
  if (primitive != ES2Primitive::Triangles) return room;
  if (lane.quads && vertexCount == 4 && indexCount == 6) return room;  // a quad among quads
  // With three quads held (base 12), 18 indices are written for them, and the new triangle's
  // indices follow at 18.
  if (lane.quads) {  // the quads before this primitive get indices of their own
    const size_t quads = base / 4;
    FillQuadIndices(Grow(lane.indices, 0, 6 * quads), quads);
    lane.indexCount = 6 * quads;
    lane.quads = false;
  }
  room.indices = Grow(lane.indices, lane.indexCount, static_cast<size_t>(indexCount));
  lane.indexCount += static_cast<size_t>(indexCount);
  return room;
}

ES2Vertex* ES2Batch::AddQuadSlowly(unsigned texture, const ES2Box& box) {
  const ES2Room room = Add(ES2Primitive::Triangles, texture, 4, 6, box);
  // Add returns indices when the lane is not all quads, and these must count from the quad's own
  // first vertex.
  if (room.indices) FillQuadIndices(room.indices, 1, room.base);  // a lane of fans too
  return room.vertices;
}

void ES2Batch::Send(ES2Lane& lane) {
  if (lane.Empty()) return;
  draw_(lane);
  // Only the counts are reset; the vectors keep their storage for the next fill.
  lane.vertexCount = 0;
  lane.indexCount = 0;
  lane.quads = true;
  lane.box = ES2Box{};
  // othersBox_ may now include the sent lane, so the shortcut is off until LaneFor recomputes it.
  hot_ = nullptr;
}

void ES2Batch::AddPixel(int x, int y, const uint8_t rgba[4], int width, int height,
                        const ES2Box& box) {
  if (rgba[3] == 0) return;  // changes nothing
  // Overlapping lanes came first and must reach the back buffer before the picture does.
  for (ES2Lane& lane : lanes_) {
    if (!lane.Empty() && lane.box.Meets(box)) Send(lane);
  }
  hot_ = nullptr;
  ES2Canvas& c = canvas_;
  // A changed display size drops the held picture and reallocates the texels zeroed.
  if (c.width != width || c.height != height) {
    SendCanvas();
    c.width = width;
    c.height = height;
    c.texels.assign(static_cast<size_t>(width) * height * 4, 0);
  }
  uint8_t* texel = &c.texels[(static_cast<size_t>(y) * width + x) * 4];
  // SendCanvas zeroes this texel and empties the rectangle, so the new point starts it over.
  if (texel[3] != 0) SendCanvas();  // a point is there already
  texel[0] = rgba[0];
  texel[1] = rgba[1];
  texel[2] = rgba[2];
  texel[3] = rgba[3];
  if (c.Empty()) {
    c.x0 = x;
    c.y0 = y;
    c.x1 = x + 1;
    c.y1 = y + 1;
  } else {
    c.x0 = std::min(c.x0, x);
    c.y0 = std::min(c.y0, y);
    c.x1 = std::max(c.x1, x + 1);
    c.y1 = std::max(c.y1, y + 1);
  }
  c.box.Add(box);
}

void ES2Batch::SendCanvas() {
  ES2Canvas& c = canvas_;
  if (c.Empty()) return;
  drawCanvas_(c);
  // Only the rows of the dirty rectangle are cleared, which keeps every texel outside it at zero;
  // a rectangle of x 3 to 5 and y 2 to 4 clears two runs of 8 bytes.
  for (int y = c.y0; y < c.y1; ++y) {
    std::fill_n(&c.texels[(static_cast<size_t>(y) * c.width + c.x0) * 4],
                static_cast<size_t>(c.x1 - c.x0) * 4, uint8_t{0});
  }
  c.x0 = c.y0 = c.x1 = c.y1 = 0;
  c.box = ES2Box{};
}

void ES2Batch::Flush() {
  SendCanvas();
  for (ES2Lane& lane : lanes_) Send(lane);
  hot_ = nullptr;
}

}  // namespace engine
