// TGLES2Flat2DDriver: every drawing operation as vertices in a batch, drawn
// with the driver's shader programs from one vertex buffer (see
// gles2_flat2d_driver.h). The driver state mirrors the OpenGL 1.1 driver's
// (colour and transform last handed over, blend mode), and the shapes are cut
// into triangles in the order OpenGL 1.1's quads and polygons are, so that
// both drivers light the same pixels with the same bytes.
#include "draw/gles2/gles2_flat2d_driver.h"

#include <GLES2/gl2.h>
#include <cstddef>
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
  GLuint buffer = 0;
  GLuint boundTexture = 0;
  GLuint usedProgram = 0;
};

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

  // The batch.
  std::vector<ES2Vertex> vertices;
  ES2Primitive primitive = ES2Primitive::Triangles;
  GLuint texture = 0;

  // The objects of each display's context, by its record handle.
  std::map<int, ContextObjects> contexts;
  ContextObjects* current = nullptr;  // those of the current context
  long long drawCalls = 0;
};

ES2DriverState& DriverState() {
  static auto* state = new ES2DriverState();  // never destroyed: see the frames' exit
  return *state;
}

// glOrtho(0, width, height, 0, -1, 1) as OpenGL makes it, in floats.
void SetOrtho(float width, float height) {
  ES2DriverState& s = DriverState();
  const float left = 0, right = width, bottom = height, top = 0, nearVal = -1, farVal = 1;
  float* m = s.projection;
  for (int i = 0; i < 16; ++i) m[i] = 0;
  m[0] = 2.0f / (right - left);
  m[12] = -(right + left) / (right - left);
  m[5] = 2.0f / (top - bottom);
  m[13] = -(top + bottom) / (top - bottom);
  m[10] = -2.0f / (farVal - nearVal);
  m[14] = -(farVal + nearVal) / (farVal - nearVal);
  m[15] = 1.0f;
  ++s.projectionVersion;
}

void UseProgram(ContextObjects& objects, ES2Shading shading) {
  ES2DriverState& s = DriverState();
  const bool alphaTest = s.blendKnown && s.blend == BlendAlphaTest;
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
}

// The vertex buffer's layout, set once per context (the buffer stays bound).
void SetUpVertexBuffer(ContextObjects& objects) {
  glGenBuffers(1, &objects.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, objects.buffer);
  const auto stride = static_cast<GLsizei>(sizeof(ES2Vertex));
  glVertexAttribPointer(kES2Position, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ES2Vertex, x)));
  glVertexAttribPointer(kES2TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ES2Vertex, u)));
  glVertexAttribPointer(kES2Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ES2Vertex, rgba)));
  glEnableVertexAttribArray(kES2Position);
  glEnableVertexAttribArray(kES2TexCoord);
  glEnableVertexAttribArray(kES2Color);
}

void SetVertexColor(ES2Vertex* v, int count) {
  const uint8_t* c = DriverState().color;
  for (int i = 0; i < count; ++i) {
    v[i].rgba[0] = c[0];
    v[i].rgba[1] = c[1];
    v[i].rgba[2] = c[2];
    v[i].rgba[3] = c[3];
  }
}

inline void Place(ES2Vertex* v, float x, float y, float tx, float ty, float offset) {
  const Transform2D& t = DriverState().transform;
  v->x = t.X(x, y) + tx + offset;
  v->y = t.Y(x, y) + ty + offset;
}

// Triangles of a convex outline of n placed points, as OpenGL 1.1 cuts a
// polygon: (i-1, i, 0) for i = 2 .. n-1.
void AddFan(const ES2Vertex* outline, int n) {
  if (n < 3) return;
  ES2Vertex* v = AddES2Vertices(ES2Primitive::Triangles, 0, 3 * (n - 2));
  const auto put = [&v](const ES2Vertex& point) {
    v->x = point.x;
    v->y = point.y;
    ++v;
  };
  for (int i = 2; i < n; ++i) {
    put(outline[i - 1]);
    put(outline[i]);
    put(outline[0]);
  }
}

}  // namespace

// --- the batch ----------------------------------------------------------------

ES2Vertex* AddES2Vertices(ES2Primitive primitive, unsigned texture, int count) {
  ES2DriverState& s = DriverState();
  if (!s.vertices.empty() && (s.primitive != primitive || s.texture != texture)) FlushES2Batch();
  s.primitive = primitive;
  s.texture = texture;
  const size_t first = s.vertices.size();
  s.vertices.resize(first + static_cast<size_t>(count));
  ES2Vertex* v = s.vertices.data() + first;
  SetVertexColor(v, count);
  return v;
}

void FlushES2Batch() {
  ES2DriverState& s = DriverState();
  if (s.vertices.empty()) return;
  if (!s.current) {  // no context to draw on
    s.vertices.clear();
    return;
  }
  ContextObjects& objects = *s.current;
  UseProgram(objects, s.texture != 0                        ? ES2Shading::Textured
                      : s.primitive == ES2Primitive::Points ? ES2Shading::Points
                                                            : ES2Shading::Solid);
  if (s.texture != 0) BindES2Texture(s.texture);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(ES2Vertex)),
               s.vertices.data(), GL_STREAM_DRAW);
  const GLenum mode = s.primitive == ES2Primitive::Points  ? GL_POINTS
                      : s.primitive == ES2Primitive::Lines ? GL_LINES
                                                           : GL_TRIANGLES;
  glDrawArrays(mode, 0, static_cast<GLsizei>(s.vertices.size()));
  ++s.drawCalls;
  s.vertices.clear();
}

const Transform2D& CurrentES2Transform() { return DriverState().transform; }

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
  ES2DriverState& s = DriverState();
  FlushES2Batch();
  if (!s.current) return;
  // Display pixels, whatever the resolution, and no blending or alpha test;
  // both come back afterwards.
  const float saved[16] = {s.projection[0],  s.projection[1],  s.projection[2],  s.projection[3],
                           s.projection[4],  s.projection[5],  s.projection[6],  s.projection[7],
                           s.projection[8],  s.projection[9],  s.projection[10], s.projection[11],
                           s.projection[12], s.projection[13], s.projection[14], s.projection[15]};
  const uint8_t color[4] = {s.color[0], s.color[1], s.color[2], s.color[3]};
  const bool blendKnown = s.blendKnown;
  const int blend = s.blend;
  SetOrtho(static_cast<float>(CurrentGraphicsWidth()), static_cast<float>(CurrentGraphicsHeight()));
  for (uint8_t& c : s.color) c = 255;
  s.blendKnown = true;
  s.blend = BlendOpaque;
  glDisable(GL_BLEND);

  const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const ES2Vertex corners[4] = {
      {fx0, fy0, 0, 0, {}}, {fx1, fy0, 1, 0, {}}, {fx1, fy1, 1, 1, {}}, {fx0, fy1, 0, 1, {}}};
  ES2Vertex* v = AddES2Vertices(ES2Primitive::Triangles, texture, 6);
  constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    v[i].x = corners[kQuad[i]].x;
    v[i].y = corners[kQuad[i]].y;
    v[i].u = corners[kQuad[i]].u;
    v[i].v = corners[kQuad[i]].v;
  }
  FlushES2Batch();

  for (int i = 0; i < 16; ++i) s.projection[i] = saved[i];
  ++s.projectionVersion;
  for (int i = 0; i < 4; ++i) s.color[i] = color[i];
  s.blendKnown = blendKnown;
  s.blend = blend;
  if (blendKnown && (blend == BlendAlpha || blend == BlendAdditive || blend == BlendMultiply))
    glEnable(GL_BLEND);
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
  if (fresh) SetUpVertexBuffer(*s.current);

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
  ES2Vertex* v = AddES2Vertices(ES2Primitive::Points, 0, 1);
  v->x = x + 0.5f;  // the centre of the pixel
  v->y = y + 0.5f;
  return 0;
}

int TGLES2Flat2DDriver::DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) {
  ES2Vertex* v = AddES2Vertices(ES2Primitive::Lines, 0, 2);
  Place(&v[0], x0, y0, tx, ty, 0.5f);
  Place(&v[1], x1, y1, tx, ty, 0.5f);
  return 0;
}

int TGLES2Flat2DDriver::DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) {
  ES2Vertex corners[4];
  Place(&corners[0], x0, y0, tx, ty, 0.0f);
  Place(&corners[1], x1, y0, tx, ty, 0.0f);
  Place(&corners[2], x1, y1, tx, ty, 0.0f);
  Place(&corners[3], x0, y1, tx, ty, 0.0f);
  ES2Vertex* v = AddES2Vertices(ES2Primitive::Triangles, 0, 6);
  // A quad as OpenGL 1.1 cuts one: (0, 1, 3) and (1, 2, 3).
  constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    v[i].x = corners[kQuad[i]].x;
    v[i].y = corners[kQuad[i]].y;
  }
  return 0;
}

int TGLES2Flat2DDriver::DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) {
  const OvalOutline oval = OvalOutline::Of(x0, y0, x1, y1);
  std::vector<ES2Vertex> outline(static_cast<size_t>(oval.segments));
  for (int i = 0; i < oval.segments; ++i) {
    float px = 0, py = 0;
    oval.Point(i, &px, &py);
    Place(&outline[static_cast<size_t>(i)], px, py, tx, ty, 0.0f);
  }
  AddFan(outline.data(), oval.segments);
  return 0;
}

int TGLES2Flat2DDriver::DrawPoly(const float* xy, int count, float handle_x, float handle_y,
                                 float origin_x, float origin_y) {
  if (!xy || count < 6 || (count & 1) != 0) return 0;
  const int n = count / 2;
  std::vector<ES2Vertex> outline(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Place(&outline[static_cast<size_t>(i)], xy[2 * i] + handle_x, xy[2 * i + 1] + handle_y,
          origin_x, origin_y, 0.0f);
  }
  AddFan(outline.data(), n);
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
