// TGLES2Flat2DDriver: every drawing operation as vertices in a batch, drawn
// with the driver's shader programs from one vertex buffer (see
// gles2_flat2d_driver.h). The driver state mirrors the OpenGL 1.1 driver's
// (colour and transform last handed over, blend mode), and the shapes are cut
// into triangles in the order OpenGL 1.1's quads and polygons are, so that
// both drivers light the same pixels with the same bytes.
#include "draw/gles2/gles2_flat2d_driver.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "base/math.h"
#include "display/gl_graphics.h"
#include "draw/driver_support.h"
#include "draw/gles2/gles2_image_frame.h"
#include "draw/gles2/gles2_programs.h"

namespace engine {
namespace {

// No texture name: the cache of the bound texture knows nothing.
constexpr GLuint kUnknownTexture = ~GLuint{0};

// A context's own objects: programs (made when first used), the vertex
// buffer, and what is bound and in use.
struct ContextObjects {
  ES2Program programs[6];  // [shading * 2 + alphaTest]
  GLuint buffer = 0, indexBuffer = 0;
  GLuint quadIndexBuffer = 0;  // the indices of a lane's worth of quads, made once
  GLuint boundIndexBuffer = 0;
  GLuint canvasTexture = 0;  // the picture lane's texture, display-sized
  int canvasWidth = 0, canvasHeight = 0;
  GLuint boundTexture = 0;
  GLuint usedProgram = 0;
  int generation = 0;  // GLContextGeneration when they were made
};

void DrawLane(const ES2Lane& lane);
void DrawCanvas(const ES2Canvas& canvas);

struct ES2DriverState {
  uint8_t color[4] = {0, 0, 0, 0};    // red, green, blue, alpha
  Transform2D transform{0, 0, 0, 0};  // the last SetTransform
  bool blendKnown = false;            // false until a blend mode was set
  int blend = 0;
  float lineWidth = 1.0f;                       // OpenGL's own start value
  float projection[16] = {};                    // column-major, as glOrtho makes it
  int projectionVersion = 0;                    // bumped by every change
  float viewportWidth = 0, viewportHeight = 0;  // the display size in pixels
  int scissor[4] = {0, 0, 0, 0};                // x, y (from the bottom), width, height
  bool scissorOn = false;

  float virtualWidth = 0, virtualHeight = 0;  // the resolution in use
  float scaleX = 0, scaleY = 0;               // display pixels per unit of the resolution
  float unitsPerPixel = 0;                    // the larger of 1 / scaleX and 1 / scaleY

  ES2Batch batch{&DrawLane, &DrawCanvas};
  std::vector<ES2Vertex> outline;  // an oval's or polygon's placed points, kept for the next

  // The objects of each display's context, by its record handle.
  std::map<int, ContextObjects> contexts;
  ContextObjects* current = nullptr;  // those of the current context
  long long drawCalls = 0;
};

ES2DriverState& DriverState() {
  static auto* state = new ES2DriverState();  // never destroyed: see the frames' exit
  return *state;
}

// glOrtho(0, width, height, 0, -1, 1) as OpenGL makes it, in floats,
// column-major.
void OrthoMatrix(float width, float height, float* m) {
  const float left = 0, right = width, bottom = height, top = 0, nearVal = -1, farVal = 1;
  for (int i = 0; i < 16; ++i) m[i] = 0;
  m[0] = 2.0f / (right - left);
  m[12] = -(right + left) / (right - left);
  m[5] = 2.0f / (top - bottom);
  m[13] = -(top + bottom) / (top - bottom);
  m[10] = -2.0f / (farVal - nearVal);
  m[14] = -(farVal + nearVal) / (farVal - nearVal);
  m[15] = 1.0f;
}

void SetOrtho(float width, float height) {
  ES2DriverState& s = DriverState();
  OrthoMatrix(width, height, s.projection);
  s.virtualWidth = width;
  s.virtualHeight = height;
  s.scaleX = s.viewportWidth / width;
  s.scaleY = s.viewportHeight / height;
  s.unitsPerPixel = std::max(width / s.viewportWidth, height / s.viewportHeight);
  ++s.projectionVersion;
}

bool AlphaTesting() {
  const ES2DriverState& s = DriverState();
  return s.blendKnown && s.blend == BlendAlphaTest;
}

bool Blending() {
  const ES2DriverState& s = DriverState();
  return s.blendKnown &&
         (s.blend == BlendAlpha || s.blend == BlendAdditive || s.blend == BlendMultiply);
}

ES2Program& UseProgram(ContextObjects& objects, ES2Shading shading, bool alphaTest) {
  ES2DriverState& s = DriverState();
  ES2Program& program = objects.programs[static_cast<int>(shading) * 2 + (alphaTest ? 1 : 0)];
  if (program.name == 0) {
    program = MakeES2Program(shading, alphaTest);
    objects.usedProgram = program.name;
  }
  if (objects.usedProgram != program.name) {
    glUseProgram(program.name);
    objects.usedProgram = program.name;
  }
  if (program.projectionVersion != s.projectionVersion) {
    glUniformMatrix4fv(program.projection, 1, GL_FALSE, s.projection);
    if (program.viewport >= 0) glUniform2f(program.viewport, s.viewportWidth, s.viewportHeight);
    program.projectionVersion = s.projectionVersion;
  }
  return program;
}

// The vertex buffer's layout, set once per context (the buffer stays bound).
void SetUpVertexBuffer(ContextObjects& objects) {
  glGenBuffers(1, &objects.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, objects.buffer);
  glGenBuffers(1, &objects.indexBuffer);
  glGenBuffers(1, &objects.quadIndexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, objects.quadIndexBuffer);
  std::vector<uint16_t> quads(kES2LaneVertices / 4 * 6);
  FillQuadIndices(quads.data(), kES2LaneVertices / 4);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(uint16_t)),
               quads.data(), GL_STATIC_DRAW);
  objects.boundIndexBuffer = objects.quadIndexBuffer;
  const auto stride = static_cast<GLsizei>(sizeof(ES2Vertex));
  // With a buffer bound, OpenGL takes an offset into it where a pointer goes.
  const auto offset = [](size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
  };
  glVertexAttribPointer(kES2Position, 2, GL_FLOAT, GL_FALSE, stride,
                        offset(offsetof(ES2Vertex, x)));
  glVertexAttribPointer(kES2TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        offset(offsetof(ES2Vertex, u)));
  glVertexAttribPointer(kES2Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        offset(offsetof(ES2Vertex, rgba)));
  glEnableVertexAttribArray(kES2Position);
  glEnableVertexAttribArray(kES2TexCoord);
  glEnableVertexAttribArray(kES2Color);
}

void BindIndexBuffer(ContextObjects& objects, GLuint buffer) {
  if (objects.boundIndexBuffer == buffer) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  objects.boundIndexBuffer = buffer;
}

inline void Place(ES2Vertex* v, float x, float y, float tx, float ty, float offset) {
  const Transform2D& t = DriverState().transform;
  v->x = t.X(x, y) + tx + offset;
  v->y = t.Y(x, y) + ty + offset;
}

// `pixels` display pixels in the resolution's units, for the margin of a
// primitive's box.
float Pixels(float pixels) { return pixels * DriverState().unitsPerPixel; }

// Boxes around what a primitive lights. A pixel is lit when its centre lies
// in the triangle (or near the line, or is the point's pixel), so boxes
// around those centres meet whenever two primitives can light one pixel. The
// margins cover the snapping of positions to 1/256 of a pixel and float
// rounding.
constexpr float kTriangleMargin = 0.125f;  // display pixels
constexpr float kLineMargin = 1.125f;      // beyond half the line width

// Adds n placed vertices (positions and texture coordinates) as one
// primitive inside `box`, in the current colour. Triangles are the convex
// outline of the n points, cut as OpenGL 1.1 cuts quads and polygons here:
// (0, i-1, i) for i = 2 .. n-1.
void AddPrimitive(ES2Primitive primitive, unsigned texture, const ES2Vertex* placed, int n,
                  const ES2Box& box) {
  const int indexCount = primitive == ES2Primitive::Triangles ? 3 * (n - 2) : 0;
  const ES2Room room = DriverState().batch.Add(primitive, texture, n, indexCount, box);
  const uint8_t* c = DriverState().color;
  for (int i = 0; i < n; ++i) {
    ES2Vertex& v = room.vertices[i];
    v.x = placed[i].x;
    v.y = placed[i].y;
    v.u = placed[i].u;
    v.v = placed[i].v;
    v.rgba[0] = c[0];
    v.rgba[1] = c[1];
    v.rgba[2] = c[2];
    v.rgba[3] = c[3];
  }
  uint16_t* index = room.indices;  // null for a quad among quads, which needs none
  for (int i = 2; i < n && index; ++i) {
    *index++ = room.base;
    *index++ = static_cast<uint16_t>(room.base + i - 1);
    *index++ = static_cast<uint16_t>(room.base + i);
  }
}

// The pixel a point lights: the one its window position falls in. `sure` is
// false where that position lies too near a pixel edge to be sure which side
// OpenGL takes; the box then holds both pixels' centres.
struct PointPixel {
  bool sure = false;
  int x = 0, y = 0;  // display pixel, rows from the top
  ES2Box box;
};

PointPixel PointPixelOf(const ES2Vertex& point) {
  const ES2DriverState& s = DriverState();
  const float scaleX = s.scaleX, scaleY = s.scaleY;
  const float wx = point.x * scaleX, wy = point.y * scaleY;
  PointPixel p;
  if (!std::isfinite(wx) || !std::isfinite(wy) || std::fabs(wx) > 1e7f || std::fabs(wy) > 1e7f) {
    p.box = ES2Box::Everything();
    return p;
  }
  p.sure = true;
  const auto centres = [&p](float w, float* low, float* high) {
    const float nearestEdge = std::round(w);
    if (std::fabs(w - nearestEdge) < 1.0f / 128) {
      p.sure = false;
      *low = nearestEdge - 0.5f;
      *high = nearestEdge + 0.5f;
    } else {
      *low = *high = std::floor(w) + 0.5f;
    }
  };
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  centres(wx, &x0, &x1);
  centres(wy, &y0, &y1);
  p.x = static_cast<int>(std::floor(x0));
  p.y = static_cast<int>(std::floor(y0));
  const float m = kTriangleMargin;
  p.box = {(x0 - m) / scaleX, (y0 - m) / scaleY, (x1 + m) / scaleX, (y1 + m) / scaleY};
  return p;
}

// Blend modes in which a transparent texel leaves the pixel as it was, so
// that points may go into the picture lane.
bool PointsMayBeTexels() {
  const ES2DriverState& s = DriverState();
  return s.blendKnown &&
         (s.blend == BlendAlpha || s.blend == BlendAdditive || s.blend == BlendAlphaTest);
}

// Room for n placed points of an outline, kept from one shape to the next.
ES2Vertex* OutlineRoom(int n) {
  std::vector<ES2Vertex>& outline = DriverState().outline;
  if (outline.size() < static_cast<size_t>(n)) outline.resize(static_cast<size_t>(n));
  return outline.data();
}

// A convex outline of n placed points as triangles.
void AddFan(unsigned texture, const ES2Vertex* outline, int n) {
  if (n < 3) return;
  AddPrimitive(ES2Primitive::Triangles, texture, outline, n,
               ES2Box::Around(outline, n, Pixels(kTriangleMargin)));
}

}  // namespace

// --- the batch ----------------------------------------------------------------

void AddES2Rect(unsigned texture, float x0, float y0, float x1, float y1, float tx, float ty,
                float u0, float v0, float u1, float v1) {
  ES2DriverState& s = DriverState();
  const Transform2D& t = s.transform;
  const ES2Vertex corners[4] = {
      {t.X(x0, y0) + tx, t.Y(x0, y0) + ty, u0, v0, {}},
      {t.X(x1, y0) + tx, t.Y(x1, y0) + ty, u1, v0, {}},
      {t.X(x1, y1) + tx, t.Y(x1, y1) + ty, u1, v1, {}},
      {t.X(x0, y1) + tx, t.Y(x0, y1) + ty, u0, v1, {}},
  };
  ES2Vertex* v =
      s.batch.AddQuad(texture, ES2Box::AroundQuad(corners, kTriangleMargin * s.unitsPerPixel));
  for (int i = 0; i < 4; ++i) {
    v[i] = corners[i];
    std::memcpy(v[i].rgba, s.color, 4);
  }
}

void FlushES2Batch() { DriverState().batch.Flush(); }

namespace {

// Draws a textured rectangle at once, past the batch: (x0, y0)-(x1, y1) in
// display pixels whatever the resolution, texture coordinates (u0, v0)-(u1,
// v1), texels untinted. Opaque: without blending or alpha test; otherwise in
// the blend mode in force.
void DrawTexturedRectNow(unsigned texture, float x0, float y0, float x1, float y1, float u0,
                         float v0, float u1, float v1, bool opaque) {
  ES2DriverState& s = DriverState();
  if (!s.current) return;
  ContextObjects& objects = *s.current;
  ES2Program& program = UseProgram(objects, ES2Shading::Textured, !opaque && AlphaTesting());
  float display[16];
  OrthoMatrix(s.viewportWidth, s.viewportHeight, display);
  glUniformMatrix4fv(program.projection, 1, GL_FALSE, display);
  program.projectionVersion = -1;  // the batch's projection goes back in next time
  BindES2Texture(texture);
  ES2Vertex corners[4] = {{x0, y0, u0, v0, {255, 255, 255, 255}},
                          {x1, y0, u1, v0, {255, 255, 255, 255}},
                          {x1, y1, u1, v1, {255, 255, 255, 255}},
                          {x0, y1, u0, v1, {255, 255, 255, 255}}};
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
  BindIndexBuffer(objects, objects.quadIndexBuffer);
  const bool blending = Blending();
  if (opaque && blending) glDisable(GL_BLEND);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  if (opaque && blending) glEnable(GL_BLEND);
  ++s.drawCalls;
}

// The picture lane: its rows with points go into the context's display-sized
// texture, and the rectangle around the points is drawn texel for pixel.
void DrawCanvas(const ES2Canvas& canvas) {
  ES2DriverState& s = DriverState();
  if (!s.current) return;
  ContextObjects& objects = *s.current;
  if (objects.canvasTexture == 0 || objects.canvasWidth != canvas.width ||
      objects.canvasHeight != canvas.height) {
    if (objects.canvasTexture == 0) glGenTextures(1, &objects.canvasTexture);
    BindES2Texture(objects.canvasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, canvas.width, canvas.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    objects.canvasWidth = canvas.width;
    objects.canvasHeight = canvas.height;
  }
  BindES2Texture(objects.canvasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, canvas.y0, canvas.width, canvas.y1 - canvas.y0, GL_RGBA,
                  GL_UNSIGNED_BYTE,
                  &canvas.texels[static_cast<size_t>(canvas.y0) * canvas.width * 4]);
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  const float x0 = static_cast<float>(canvas.x0), y0 = static_cast<float>(canvas.y0);
  const float x1 = static_cast<float>(canvas.x1), y1 = static_cast<float>(canvas.y1);
  DrawTexturedRectNow(objects.canvasTexture, x0, y0, x1, y1, x0 / w, y0 / h, x1 / w, y1 / h, false);
}

// One lane, one draw call: indexed triangles, or points and lines in order.
void DrawLane(const ES2Lane& lane) {
  ES2DriverState& s = DriverState();
  if (!s.current) return;  // no context to draw on
  ContextObjects& objects = *s.current;
  UseProgram(objects,
             lane.texture != 0                        ? ES2Shading::Textured
             : lane.primitive == ES2Primitive::Points ? ES2Shading::Points
                                                      : ES2Shading::Solid,
             AlphaTesting());
  if (lane.texture != 0) BindES2Texture(lane.texture);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lane.vertexCount * sizeof(ES2Vertex)),
               lane.vertices.data(), GL_STREAM_DRAW);
  if (lane.primitive == ES2Primitive::Triangles && lane.quads) {
    BindIndexBuffer(objects, objects.quadIndexBuffer);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lane.vertexCount / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
  } else if (lane.primitive == ES2Primitive::Triangles) {
    BindIndexBuffer(objects, objects.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(lane.indexCount * sizeof(uint16_t)), lane.indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lane.indexCount), GL_UNSIGNED_SHORT, nullptr);
  } else {
    glDrawArrays(lane.primitive == ES2Primitive::Points ? GL_POINTS : GL_LINES, 0,
                 static_cast<GLsizei>(lane.vertexCount));
  }
  ++s.drawCalls;
}

}  // namespace

void BindES2Texture(unsigned name) {
  ContextObjects* objects = DriverState().current;
  if (objects && objects->boundTexture == name) return;
  glBindTexture(GL_TEXTURE_2D, name);
  if (objects) objects->boundTexture = name;
}

void ForgetBoundES2Texture() {
  if (ContextObjects* objects = DriverState().current) objects->boundTexture = kUnknownTexture;
}

void DrawES2TextureToDisplay(unsigned texture, int x0, int y0, int x1, int y1) {
  FlushES2Batch();
  DrawTexturedRectNow(texture, static_cast<float>(x0), static_cast<float>(y0),
                      static_cast<float>(x1), static_cast<float>(y1), 0, 0, 1, 1, true);
}

long long ES2DrawCalls() { return DriverState().drawCalls; }

// --- the graphics part: forwarded to the ES 2.0 graphics driver ----------------

std::vector<TGraphicsMode> TGLES2Flat2DDriver::GraphicsModes() {
  return GLES2GraphicsDriver()->GraphicsModes();
}

std::shared_ptr<TGraphics> TGLES2Flat2DDriver::AttachGraphics(long long widget, int flags) {
  auto g = GLES2GraphicsDriver()->AttachGraphics(widget, flags);
  return g ? TFlat2DGraphics::Create(g, this) : nullptr;
}

std::shared_ptr<TGraphics> TGLES2Flat2DDriver::CreateGraphics(int width, int height, int depth,
                                                              int hertz, int flags) {
  auto g = GLES2GraphicsDriver()->CreateGraphics(width, height, depth, hertz, flags);
  return g ? TFlat2DGraphics::Create(g, this) : nullptr;
}

int TGLES2Flat2DDriver::SetGraphics(const std::shared_ptr<TGraphics>& g) {
  ES2DriverState& s = DriverState();
  FlushES2Batch();  // into the context it was drawn for
  auto state = std::dynamic_pointer_cast<TFlat2DGraphics>(g);
  auto display = state ? std::dynamic_pointer_cast<TGLGraphics>(state->_graphics) : nullptr;
  if (!display) {
    s.current = nullptr;
    TFlat2DGraphics::ClearCurrent();
    GLES2GraphicsDriver()->SetGraphics(nullptr);
    return 0;
  }
  GLES2GraphicsDriver()->SetGraphics(display);
  // The objects of closed displays died with their contexts.
  for (auto it = s.contexts.begin(); it != s.contexts.end();) {
    it = GLContextWindow(it->first) ? std::next(it) : s.contexts.erase(it);
  }
  const bool fresh = s.contexts.count(display->_context) == 0;
  s.current = &s.contexts[display->_context];
  // A context lost and back has lost its objects too: they are made anew.
  const int generation = GLContextGeneration(display->_context);
  if (!fresh && s.current->generation != generation) *s.current = ContextObjects{};
  if (fresh || s.current->buffer == 0) {
    s.current->generation = generation;
    SetUpVertexBuffer(*s.current);
  }

  int width = 0, height = 0;
  display->GetSettings(&width, &height, nullptr, nullptr, nullptr);
  s.blendKnown = false;
  s.blend = 0;
  s.lineWidth = -1.0f;  // unknown: the next SetLineWidth reaches OpenGL
  s.scissorOn = false;
  glDisable(GL_SCISSOR_TEST);
  s.viewportWidth = static_cast<float>(width);
  s.viewportHeight = static_cast<float>(height);
  SetOrtho(static_cast<float>(width), static_cast<float>(height));
  glViewport(0, 0, width, height);
  state->MakeCurrent();
  return 0;
}

int TGLES2Flat2DDriver::Flip(int sync) {
  FlushES2Batch();
  return GLES2GraphicsDriver()->Flip(sync);
}

int TGLES2Flat2DDriver::Flush() {
  FlushES2Batch();
  return 0;
}

TGLES2Flat2DDriver* TGLES2Flat2DDriver::Create() { return GLES2GraphicsDriver() ? this : nullptr; }

// --- state -------------------------------------------------------------------

int TGLES2Flat2DDriver::SetResolution(float width, float height) {
  FlushES2Batch();
  SetOrtho(width, height);
  return 0;
}

int TGLES2Flat2DDriver::SetBlend(int mode) {
  ES2DriverState& s = DriverState();
  if (s.blendKnown && mode == s.blend) return 0;
  FlushES2Batch();
  s.blendKnown = true;
  s.blend = mode;
  // The alpha test of BlendAlphaTest is in the programs.
  switch (mode) {
    case BlendAlpha:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMultiply:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
    default:  // BlendAlphaTest, BlendOpaque, and any mode that is not one
      glDisable(GL_BLEND);
      break;
  }
  return 0;
}

int TGLES2Flat2DDriver::SetAlpha(float alpha) {
  DriverState().color[3] = AlphaByte(alpha);
  return 0;
}

int TGLES2Flat2DDriver::SetColor(int red, int green, int blue) {
  uint8_t* c = DriverState().color;
  c[0] = ChannelByte(red);
  c[1] = ChannelByte(green);
  c[2] = ChannelByte(blue);
  return 0;
}

int TGLES2Flat2DDriver::SetClsColor(int red, int green, int blue) {
  // Only Cls uses it, and Cls sends the batch first.
  glClearColor(ChannelByte(red) / 255.0f, ChannelByte(green) / 255.0f, ChannelByte(blue) / 255.0f,
               1.0f);
  return 0;
}

int TGLES2Flat2DDriver::SetViewport(int x, int y, int width, int height) {
  ES2DriverState& s = DriverState();
  const int displayHeight = CurrentGraphicsHeight();
  const bool whole = x == 0 && y == 0 && width == CurrentGraphicsWidth() && height == displayHeight;
  // OpenGL counts window rows from the bottom.
  const int box[4] = {x, WrapSub(WrapSub(displayHeight, y), height), width, height};
  if (whole) {
    if (!s.scissorOn) return 0;
    FlushES2Batch();
    glDisable(GL_SCISSOR_TEST);
    s.scissorOn = false;
    return 0;
  }
  if (s.scissorOn && box[0] == s.scissor[0] && box[1] == s.scissor[1] && box[2] == s.scissor[2] &&
      box[3] == s.scissor[3])
    return 0;
  FlushES2Batch();
  glEnable(GL_SCISSOR_TEST);
  glScissor(box[0], box[1], box[2], box[3]);
  s.scissorOn = true;
  for (int i = 0; i < 4; ++i) s.scissor[i] = box[i];
  return 0;
}

int TGLES2Flat2DDriver::SetTransform(float ix, float iy, float jx, float jy) {
  DriverState().transform = {ix, iy, jx, jy};
  return 0;
}

int TGLES2Flat2DDriver::SetLineWidth(float width) {
  ES2DriverState& s = DriverState();
  if (width == s.lineWidth) return 0;
  FlushES2Batch();
  glLineWidth(width);
  s.lineWidth = width;
  return 0;
}

// --- primitives -----------------------------------------------------------------

int TGLES2Flat2DDriver::Cls() {
  FlushES2Batch();
  glClear(GL_COLOR_BUFFER_BIT);
  return 0;
}

int TGLES2Flat2DDriver::Plot(float x, float y) {
  ES2DriverState& s = DriverState();
  ES2Vertex point;
  point.x = x + 0.5f;  // the centre of the pixel
  point.y = y + 0.5f;
  const PointPixel pixel = PointPixelOf(point);
  const int width = static_cast<int>(s.viewportWidth), height = static_cast<int>(s.viewportHeight);
  if (pixel.sure && PointsMayBeTexels() && pixel.x >= 0 && pixel.y >= 0 && pixel.x < width &&
      pixel.y < height) {
    s.batch.AddPixel(pixel.x, pixel.y, s.color, width, height, pixel.box);
  } else {
    AddPrimitive(ES2Primitive::Points, 0, &point, 1, pixel.box);
  }
  return 0;
}

int TGLES2Flat2DDriver::DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) {
  ES2Vertex ends[2];
  Place(&ends[0], x0, y0, tx, ty, 0.5f);
  Place(&ends[1], x1, y1, tx, ty, 0.5f);
  // Before its first SetLineWidth the width is not known here: any.
  const float width = DriverState().lineWidth;
  const float reach = width > 0 && width < 1e6f ? width / 2 + kLineMargin : 1e6f;
  AddPrimitive(ES2Primitive::Lines, 0, ends, 2, ES2Box::Around(ends, 2, Pixels(reach)));
  return 0;
}

int TGLES2Flat2DDriver::DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) {
  AddES2Rect(0, x0, y0, x1, y1, tx, ty, 0, 0, 0, 0);
  return 0;
}

int TGLES2Flat2DDriver::DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) {
  const OvalOutline oval = OvalOutline::Of(x0, y0, x1, y1);
  ES2Vertex* outline = OutlineRoom(oval.segments);
  for (int i = 0; i < oval.segments; ++i) {
    float px = 0, py = 0;
    oval.Point(i, &px, &py);
    Place(&outline[i], px, py, tx, ty, 0.0f);
  }
  AddFan(0, outline, oval.segments);
  return 0;
}

int TGLES2Flat2DDriver::DrawPoly(const float* xy, int count, float handle_x, float handle_y,
                                 float origin_x, float origin_y) {
  if (!xy || count < 6 || (count & 1) != 0) return 0;
  const int n = count / 2;
  ES2Vertex* outline = OutlineRoom(n);
  for (int i = 0; i < n; ++i) {
    Place(&outline[i], xy[2 * i] + handle_x, xy[2 * i + 1] + handle_y, origin_x, origin_y, 0.0f);
  }
  AddFan(0, outline, n);
  return 0;
}

// --- pixmaps and texture frames ---------------------------------------------------

ImageFrameRef TGLES2Flat2DDriver::CreateFrameFromPixmap(const PixmapRef& pixmap, int flags) {
  return CreateES2ImageFrame(pixmap, flags);
}

int TGLES2Flat2DDriver::DrawPixmap(const PixmapRef& pixmap, int x, int y) {
  return ES2DrawPixmap(pixmap, x, y);
}

PixmapRef TGLES2Flat2DDriver::GrabPixmap(int x, int y, int width, int height) {
  FlushES2Batch();
  return ES2GrabPixmap(x, y, width, height);
}

// --- the driver and the module ----------------------------------------------------

TGLES2Flat2DDriver* GLES2Flat2DDriverInstance() {
  static TGLES2Flat2DDriver* const instance = (new TGLES2Flat2DDriver)->Create();
  return instance;
}

void ResetGLES2Flat2DDriverForTests() { DriverState() = ES2DriverState{}; }

}  // namespace engine
