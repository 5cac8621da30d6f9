// TGLES2Flat2DDriver: the drawing driver over OpenGL ES 2.0 (the subset that
// WebGL 1 also has): shaders, one vertex buffer, no fixed function.
//
// Primitives are batched (gles2_batch.h): points, lines and triangles of each
// texture go into vertex arrays and out in few draw calls. Everything held
// back is sent before anything that would change how it draws (blend mode,
// scissor, line width, resolution) and before Cls, DrawPixmap, GrabPixmap,
// Flush and a present, so that the back buffer shows every call as if it had
// been drawn at once, in order.
#pragma once

#include <cstdint>

#include "draw/flat2d.h"
#include "draw/gles2/gles2_batch.h"

namespace engine {

class TGLES2Flat2DDriver : public TFlat2DDriver {
public:
  std::vector<TGraphicsMode> GraphicsModes() override;
  std::shared_ptr<TGraphics> AttachGraphics(long long widget, int flags) override;
  std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                            int flags) override;
  int SetGraphics(const std::shared_ptr<TGraphics>& g) override;
  int Flip(int sync) override;
  int Flush() override;
  ImageFrameRef CreateFrameFromPixmap(const PixmapRef& pixmap, int flags) override;
  int SetBlend(int mode) override;
  int SetAlpha(float alpha) override;
  int SetColor(int red, int green, int blue) override;
  int SetClsColor(int red, int green, int blue) override;
  int SetViewport(int x, int y, int width, int height) override;
  int SetTransform(float ix, float iy, float jx, float jy) override;
  int SetLineWidth(float width) override;
  int Cls() override;
  int Plot(float x, float y) override;
  int DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) override;
  int DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) override;
  int DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) override;
  int DrawPoly(const float* xy, int count, float handle_x, float handle_y, float origin_x,
               float origin_y) override;
  int DrawPixmap(const PixmapRef& pixmap, int x, int y) override;
  PixmapRef GrabPixmap(int x, int y, int width, int height) override;
  int SetResolution(float width, float height) override;

  const char* ToString() const { return "OpenGL ES 2.0"; }
  TGLES2Flat2DDriver* Create();
};

// The one OpenGL ES 2.0 drawing driver (null where this build has none).
TGLES2Flat2DDriver* GLES2Flat2DDriverInstance();

// --- the batch, for the image frames ---------------------------------------

// Adds the rectangle (x0, y0)-(x1, y1), placed through the transform and
// moved by (tx, ty), as two triangles of `texture` (0: none) in the current
// colour, its corners taking the texture coordinates (u0, v0)-(u1, v1).
void AddES2Rect(unsigned texture, float x0, float y0, float x1, float y1, float tx, float ty,
                float u0, float v0, float u1, float v1);
// Sends everything held back to OpenGL.
void FlushES2Batch();
// Draws the bound texture's (0, 0)-(1, 1) onto the display rectangle
// (x0, y0)-(x1, y1) in display pixels, texel for pixel: opaque, untinted,
// whatever the resolution (the pixmap transfer).
void DrawES2TextureToDisplay(unsigned texture, int x0, int y0, int x1, int y1);
// Binds a texture through the driver's cache of the bound one.
void BindES2Texture(unsigned name);
// After a texture was deleted: the next bind reaches OpenGL whatever it names.
void ForgetBoundES2Texture();

// Draw calls made so far (benchmarks).
long long ES2DrawCalls();

// Forgets the driver's state (tests).
void ResetGLES2Flat2DDriverForTests();

}  // namespace engine
