// TGLFlat2DDriver: the drawing driver over OpenGL 1.1 immediate mode, with its
// cache of OpenGL state (blend mode, bound texture, texturing flag).
#pragma once

#include "draw/flat2d.h"

namespace engine {

class TGLFlat2DDriver : public TFlat2DDriver {
public:
  std::vector<TGraphicsMode> GraphicsModes() override;
  std::shared_ptr<TGraphics> AttachGraphics(long long widget, int flags) override;
  std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                            int flags) override;
  int SetGraphics(const std::shared_ptr<TGraphics>& g) override;
  int Flip(int sync) override;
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

  const char* ToString() const { return "OpenGL"; }
  TGLFlat2DDriver* Create();
  int ResetGLContext(const std::shared_ptr<TGraphics>& g);
};

// The one OpenGL drawing driver (null when OpenGL graphics are unavailable).
TGLFlat2DDriver* GLFlat2DDriverInstance();

// Texturing helpers shared with the image frames; they filter redundant calls.
void DisableTexturing();
void BindTexture(unsigned name);
void EnableTexturing(unsigned name);
// The transform last given to SetTransform; image frames place their corners
// through it, as the driver's shapes do.
const Transform2D& CurrentDriverTransform();

// Draw calls made so far: each glBegin/glEnd pair and each glDrawPixels
// (benchmarks).
long long GLDrawCalls();
// Counts one (the image frames' quads).
void CountGLDrawCall();

// Forgets the driver's cached OpenGL state (tests).
void ResetGLFlat2DDriverForTests();

}  // namespace engine
