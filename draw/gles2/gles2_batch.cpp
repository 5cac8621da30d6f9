// The OpenGL ES 2.0 driver's lanes of held-back drawing (see gles2_batch.h).
#include "draw/gles2/gles2_batch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ES2Box ES2Box::Everything() {
  const float huge = std::numeric_limits<float>::max();
  return {-huge, -huge, huge, huge};
}

ES2Box ES2Box::Around(const ES2Vertex* v, int n, float margin) {
  ES2Box box{v[0].x, v[0].y, v[0].x, v[0].y};
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return Everything();
    box.x0 = std::min(box.x0, v[i].x);
    box.y0 = std::min(box.y0, v[i].y);
    box.x1 = std::max(box.x1, v[i].x);
    box.y1 = std::max(box.y1, v[i].y);
  }
  box.x0 -= margin;
  box.y0 -= margin;
  box.x1 += margin;
  box.y1 += margin;
  return box;
}

bool ES2Box::Meets(const ES2Box& o) const {
  return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
}

void ES2Box::Add(const ES2Box& o) {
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

ES2Room ES2Batch::Add(ES2Primitive primitive, unsigned texture, int vertexCount, int indexCount,
                      const ES2Box& box) {
  if (!canvas_.Empty() && canvas_.box.Meets(box)) SendCanvas();
  ES2Lane* lane = nullptr;
  for (ES2Lane& l : lanes_) {
    if (l.Empty()) continue;
    if (l.primitive == primitive && l.texture == texture) {
      lane = &l;
    } else if (l.box.Meets(box)) {
      Send(l);  // it came first, and may be under this primitive
    }
  }
  if (lane && lane->vertices.size() + static_cast<size_t>(vertexCount) > kMaxVertices) {
    Send(*lane);
  }
  if (!lane || lane->Empty()) {
    lane = nullptr;
    for (ES2Lane& l : lanes_) {
      if (l.Empty()) {
        lane = &l;
        break;
      }
    }
    if (!lane) {  // every lane taken: send them all
      Flush();
      lane = &lanes_[0];
    }
    lane->primitive = primitive;
    lane->texture = texture;
    lane->box = ES2Box{};
  }
  lane->box.Add(box);
  const size_t firstVertex = lane->vertices.size();
  const size_t firstIndex = lane->indices.size();
  lane->vertices.resize(firstVertex + static_cast<size_t>(vertexCount));
  lane->indices.resize(firstIndex + static_cast<size_t>(indexCount));
  return {lane->vertices.data() + firstVertex, lane->indices.data() + firstIndex,
          static_cast<uint16_t>(firstVertex)};
}

void ES2Batch::Send(ES2Lane& lane) {
  if (lane.Empty()) return;
  draw_(lane);
  lane.vertices.clear();
  lane.indices.clear();
  lane.box = ES2Box{};
}

void ES2Batch::AddPixel(int x, int y, const uint8_t rgba[4], int width, int height,
                        const ES2Box& box) {
  if (rgba[3] == 0) return;  // changes nothing
  for (ES2Lane& lane : lanes_) {
    if (!lane.Empty() && lane.box.Meets(box)) Send(lane);
  }
  ES2Canvas& c = canvas_;
  if (c.width != width || c.height != height) {
    SendCanvas();
    c.width = width;
    c.height = height;
    c.texels.assign(static_cast<size_t>(width) * height * 4, 0);
  }
  uint8_t* texel = &c.texels[(static_cast<size_t>(y) * width + x) * 4];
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
}

}  // namespace engine
