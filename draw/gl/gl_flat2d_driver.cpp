// TGLFlat2DDriver: every drawing operation as OpenGL 1.1 immediate-mode calls
// on the current TGLGraphics' context, with the module-wide driver state (the
// colour and transform last handed over, and a cache of blend mode, bound
// texture and texturing flag that filters redundant OpenGL calls).
#include "draw/gl/gl_flat2d_driver.h"

#include <GL/gl.h>

#include <cmath>

#include "base/math.h"
#include "display/gl_graphics.h"
#include "draw/driver_support.h"
#include "draw/gl/gl_image_frame.h"

namespace engine {
namespace {

struct GLDriverState {
  GLubyte color[4] = {0, 0, 0, 0};    // DriverColor: red, green, blue, alpha
  Transform2D transform{0, 0, 0, 0};  // DriverTransform
  bool blendKnown = false;            // false until a blend mode was set
  int blend = 0;                      // the active blend mode
  GLuint texture = 0;                 // the bound texture, 0 none
  bool texturing = false;             // GL_TEXTURE_2D enabled
  long long drawCalls = 0;            // glBegin/glEnd pairs and pixel transfers
};

GLDriverState& DriverState() {
  static GLDriverState state;
  return state;
}

// A local point placed through the driver transform and translated.
inline void Vertex(float x, float y, float tx, float ty, float offset) {
  const Transform2D& t = DriverState().transform;
  glVertex2f(t.X(x, y) + tx + offset, t.Y(x, y) + ty + offset);
}

}  // namespace

// --- texturing cache ----------------------------------------------------------

void DisableTexturing() {
  if (!DriverState().texturing) return;
  glDisable(GL_TEXTURE_2D);
  DriverState().texturing = false;
}

void BindTexture(unsigned name) {
  if (name == DriverState().texture) return;
  glBindTexture(GL_TEXTURE_2D, name);
  DriverState().texture = name;
}

void EnableTexturing(unsigned name) {
  BindTexture(name);
  if (DriverState().texturing) return;
  glEnable(GL_TEXTURE_2D);
  DriverState().texturing = true;
}

const Transform2D& CurrentDriverTransform() { return DriverState().transform; }

long long GLDrawCalls() { return DriverState().drawCalls; }
void CountGLDrawCall() { ++DriverState().drawCalls; }

// --- the graphics part: forwarded to the OpenGL graphics driver -------------------
// This driver wraps the display layer's OpenGL graphics driver: displays are
// opened, made current, presented and closed by that one, and each display
// gets a drawing state (TFlat2DGraphics) around it here.

std::vector<TGraphicsMode> TGLFlat2DDriver::GraphicsModes() {
  return GLGraphicsDriver()->GraphicsModes();
}

std::shared_ptr<TGraphics> TGLFlat2DDriver::AttachGraphics(long long widget, int flags) {
  auto g = GLGraphicsDriver()->AttachGraphics(widget, flags);
  return g ? TFlat2DGraphics::Create(g, this) : nullptr;
}

std::shared_ptr<TGraphics> TGLFlat2DDriver::CreateGraphics(int width, int height, int depth,
                                                           int hertz, int flags) {
  auto g = GLGraphicsDriver()->CreateGraphics(width, height, depth, hertz, flags);
  return g ? TFlat2DGraphics::Create(g, this) : nullptr;
}

int TGLFlat2DDriver::SetGraphics(const std::shared_ptr<TGraphics>& g) {
  auto state = std::dynamic_pointer_cast<TFlat2DGraphics>(g);
  if (state && state->_graphics) {
    GLGraphicsDriver()->SetGraphics(state->_graphics);
    ResetGLContext(state);
    state->MakeCurrent();
  } else {
    TFlat2DGraphics::ClearCurrent();
    GLGraphicsDriver()->SetGraphics(nullptr);
  }
  return 0;
}

// Presents are the window driver's: FlipGraphics reaches this driver because
// it is the selected one, and the window driver swaps through the host.
int TGLFlat2DDriver::Flip(int sync) { return GLGraphicsDriver()->Flip(sync); }

TGLFlat2DDriver* TGLFlat2DDriver::Create() { return GLGraphicsDriver() ? this : nullptr; }

int TGLFlat2DDriver::ResetGLContext(const std::shared_ptr<TGraphics>& g) {
  int width = 0, height = 0;
  if (g) g->GetSettings(&width, &height, nullptr, nullptr, nullptr);
  DriverState().blendKnown = false;
  DriverState().blend = 0;
  DriverState().texture = 0;
  DriverState().texturing = false;
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, width, height);
  return 0;
}

// --- state -------------------------------------------------------------------

int TGLFlat2DDriver::SetResolution(float width, float height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  return 0;
}

int TGLFlat2DDriver::SetBlend(int mode) {
  if (DriverState().blendKnown && mode == DriverState().blend) return 0;
  DriverState().blendKnown = true;
  DriverState().blend = mode;
  switch (mode) {
    case BlendAlphaTest:
      glDisable(GL_BLEND);
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GEQUAL, 0.5f);
      break;
    case BlendAlpha:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_ALPHA_TEST);
      break;
    case BlendAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDisable(GL_ALPHA_TEST);
      break;
    case BlendMultiply:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      glDisable(GL_ALPHA_TEST);
      break;
    default:  // BlendOpaque, and any mode that is not one
      glDisable(GL_BLEND);
      glDisable(GL_ALPHA_TEST);
      break;
  }
  return 0;
}

int TGLFlat2DDriver::SetAlpha(float alpha) {
  DriverState().color[3] = AlphaByte(alpha);
  glColor4ubv(DriverState().color);
  return 0;
}

int TGLFlat2DDriver::SetColor(int red, int green, int blue) {
  DriverState().color[0] = ChannelByte(red);
  DriverState().color[1] = ChannelByte(green);
  DriverState().color[2] = ChannelByte(blue);
  glColor4ubv(DriverState().color);
  return 0;
}

int TGLFlat2DDriver::SetClsColor(int red, int green, int blue) {
  glClearColor(ChannelByte(red) / 255.0f, ChannelByte(green) / 255.0f, ChannelByte(blue) / 255.0f,
               1.0f);
  return 0;
}

int TGLFlat2DDriver::SetViewport(int x, int y, int width, int height) {
  const int displayHeight = CurrentGraphicsHeight();
  if (x == 0 && y == 0 && width == CurrentGraphicsWidth() && height == displayHeight) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts window rows from the bottom.
    glScissor(x, WrapSub(WrapSub(displayHeight, y), height), width, height);
  }
  return 0;
}

int TGLFlat2DDriver::SetTransform(float ix, float iy, float jx, float jy) {
  DriverState().transform = {ix, iy, jx, jy};
  return 0;
}

int TGLFlat2DDriver::SetLineWidth(float width) {
  glLineWidth(width);
  return 0;
}

// --- primitives -----------------------------------------------------------------

int TGLFlat2DDriver::Cls() {
  glClear(GL_COLOR_BUFFER_BIT);
  return 0;
}

int TGLFlat2DDriver::Plot(float x, float y) {
  DisableTexturing();
  CountGLDrawCall();
  glBegin(GL_POINTS);
  glVertex2f(x + 0.5f, y + 0.5f);  // the centre of the pixel
  glEnd();
  return 0;
}

int TGLFlat2DDriver::DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) {
  DisableTexturing();
  CountGLDrawCall();
  glBegin(GL_LINES);
  Vertex(x0, y0, tx, ty, 0.5f);
  Vertex(x1, y1, tx, ty, 0.5f);
  glEnd();
  return 0;
}

int TGLFlat2DDriver::DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) {
  DisableTexturing();
  CountGLDrawCall();
  glBegin(GL_QUADS);
  Vertex(x0, y0, tx, ty, 0.0f);
  Vertex(x1, y0, tx, ty, 0.0f);
  Vertex(x1, y1, tx, ty, 0.0f);
  Vertex(x0, y1, tx, ty, 0.0f);
  glEnd();
  return 0;
}

int TGLFlat2DDriver::DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) {
  const OvalOutline oval = OvalOutline::Of(x0, y0, x1, y1);
  DisableTexturing();
  CountGLDrawCall();
  glBegin(GL_POLYGON);
  for (int i = 0; i < oval.segments; ++i) {
    float px = 0, py = 0;
    oval.Point(i, &px, &py);
    Vertex(px, py, tx, ty, 0.0f);
  }
  glEnd();
  return 0;
}

int TGLFlat2DDriver::DrawPoly(const float* xy, int count, float handle_x, float handle_y,
                              float origin_x, float origin_y) {
  if (!xy || count < 6 || (count & 1) != 0) return 0;
  DisableTexturing();
  CountGLDrawCall();
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; i += 2) {
    Vertex(xy[i] + handle_x, xy[i + 1] + handle_y, origin_x, origin_y, 0.0f);
  }
  glEnd();
  return 0;
}

// --- pixmaps and texture frames ---------------------------------------------------

ImageFrameRef TGLFlat2DDriver::CreateFrameFromPixmap(const PixmapRef& pixmap, int flags) {
  return CreateGLImageFrame(pixmap, flags);
}

int TGLFlat2DDriver::DrawPixmap(const PixmapRef& pixmap, int x, int y) {
  return GLDrawPixmap(pixmap, x, y);
}

PixmapRef TGLFlat2DDriver::GrabPixmap(int x, int y, int width, int height) {
  return GLGrabPixmap(x, y, width, height);
}

// --- the driver and the module ----------------------------------------------------

TGLFlat2DDriver* GLFlat2DDriverInstance() {
  static TGLFlat2DDriver* const instance = (new TGLFlat2DDriver)->Create();
  return instance;
}

void ResetGLFlat2DDriverForTests() { DriverState() = GLDriverState{}; }

}  // namespace engine
