// The drawing state (TFlat2DGraphics), the drawing driver interface
// (TFlat2DDriver) and the front-end functions the game calls.
//
// A front-end function records its setting in the current drawing state
// and/or forwards the operation to the current driver after applying the
// state's origin, handle and transform. Without a current drawing state
// (before the display opens, after it closes) every front-end function does
// nothing and every query answers its zero value.
#pragma once

#include <memory>
#include <vector>

#include "display/graphics.h"
#include "draw/font.h"
#include "draw/image.h"
#include "draw/pixmap.h"
#include "draw/transform.h"

namespace engine {

enum BlendMode : int {
  BlendAlphaTest = 1,
  BlendOpaque = 2,
  BlendAlpha = 3,
  BlendAdditive = 4,
  BlendMultiply = 5,
};

class TFlat2DDriver : public TGraphicsDriver {
public:
  virtual ImageFrameRef CreateFrameFromPixmap(const PixmapRef& pixmap, int flags) = 0;
  virtual int SetBlend(int mode) = 0;
  virtual int SetAlpha(float alpha) = 0;
  virtual int SetColor(int red, int green, int blue) = 0;
  virtual int SetClsColor(int red, int green, int blue) = 0;
  virtual int SetViewport(int x, int y, int width, int height) = 0;
  virtual int SetTransform(float ix, float iy, float jx, float jy) = 0;
  virtual int SetLineWidth(float width) = 0;
  virtual int Cls() = 0;
  virtual int Plot(float x, float y) = 0;
  virtual int DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
  virtual int DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
  virtual int DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
  // `count` floats at `xy`, as x, y pairs; handle_x, handle_y: the negated
  // handle, added to every point before the transform.
  virtual int DrawPoly(const float* xy, int count, float handle_x, float handle_y, float origin_x,
                       float origin_y) = 0;
  virtual int DrawPixmap(const PixmapRef& pixmap, int x, int y) = 0;
  virtual PixmapRef GrabPixmap(int x, int y, int width, int height) = 0;
  virtual int SetResolution(float width, float height) = 0;
  // Hands whatever drawing the driver still holds back to OpenGL, so that the
  // back buffer shows every call made so far. Drivers that draw at once have
  // nothing to do.
  virtual int Flush() { return 0; }
};

class TFlat2DGraphics : public TGraphics {
public:
  int color_red = 0, color_green = 0, color_blue = 0;
  float color_alpha = 0;
  int clscolor_red = 0, clscolor_green = 0, clscolor_blue = 0;
  float line_width = 0;
  float tform_rot = 0;
  float tform_scale_x = 0, tform_scale_y = 0;
  float tform_ix = 0, tform_iy = 0, tform_jx = 0, tform_jy = 0;
  int viewport_x = 0, viewport_y = 0, viewport_w = 0, viewport_h = 0;
  float origin_x = 0, origin_y = 0;
  // The handle, stored negated: SetHandle(x, y) keeps -x, -y. So it is the
  // offset of a shape's own top-left corner from the drawing position, which
  // the front end hands the driver as the shape's local start point.
  float handle_x = 0, handle_y = 0;
  ImageFontRef image_font;
  int blend_mode = 0;
  float vres_width = 0, vres_height = 0;
  float vres_mousexscale = 0, vres_mouseyscale = 0;
  int g_width = 0, g_height = 0;
  std::shared_ptr<TGraphics> _graphics;
  TFlat2DDriver* _driver = nullptr;
  int _setup = 0;

  // The transform fields as one.
  Transform2D Transform() const { return {tform_ix, tform_iy, tform_jx, tform_jy}; }

  // Stops being the current state when it goes away.
  ~TFlat2DGraphics() override;

  TGraphicsDriver* Driver() override;
  int GetSettings(int* width, int* height, int* depth, int* hertz, int* flags) override;
  int Close() override;
  virtual int Validate();
  virtual int MakeCurrent();

  static int ClearCurrent();
  static TFlat2DGraphics* Current();
  static std::shared_ptr<TFlat2DGraphics> Create(const std::shared_ptr<TGraphics>& graphics,
                                                 TFlat2DDriver* driver);
};

// The current drawing state and driver (null when none is current).
extern TFlat2DGraphics* CurrentDrawState;
extern TFlat2DDriver* CurrentDrawDriver;
// The built-in font, made by the first TFlat2DGraphics::Create.
extern ImageFontRef DefaultImageFont;

// The drawing state the front ends act on: the current one while a driver is
// current too, else null (and the front end then does nothing).
inline TFlat2DGraphics* ActiveDrawState() { return CurrentDrawDriver ? CurrentDrawState : nullptr; }

int SetClsColor(int red, int green, int blue);
int GetClsColor(int* red, int* green, int* blue);
int Cls();
int SetColor(int red, int green, int blue);
int GetColor(int* red, int* green, int* blue);
int SetAlpha(float alpha);
float GetAlpha();
int SetBlend(int mode);
int GetBlend();
int SetLineWidth(float width);
float GetLineWidth();
int SetViewport(int x, int y, int width, int height);
int GetViewport(int* x, int* y, int* width, int* height);
int SetOrigin(float x, float y);
int GetOrigin(float* x, float* y);
int SetHandle(float x, float y);
int GetHandle(float* x, float* y);
int SetRotation(float degrees);
float GetRotation();
int SetScale(float sx, float sy);
int GetScale(float* sx, float* sy);
int SetRotationScale(float degrees, float sx, float sy);
int SetVirtualResolution(float width, float height);
int Plot(float x, float y);
int DrawLine(float x0, float y0, float x1, float y1, int drawLastPixel = 1);
int DrawRect(float x, float y, float width, float height);
int DrawOval(float x, float y, float width, float height);
int DrawPoly(const float* xy, int count);
inline int DrawPoly(const std::vector<float>& xy) {
  return DrawPoly(xy.data(), static_cast<int>(xy.size()));
}

// Puts the state's rotation and scale into the driver's transform.
int UpdateTransform();
// Hands what the current driver holds back to OpenGL (TFlat2DDriver::Flush).
// The drawing layer adds it to the display's functions run before a picture
// is shown or the program waits; a test or benchmark that reads the back
// buffer in the middle of a frame calls it first.
void FlushDrawing();

// For drawing in display pixels: hands the current driver the identity
// transform while it lives, then the drawing state's transform again.
class IdentityDriverTransform {
public:
  IdentityDriverTransform();
  ~IdentityDriverTransform();
  IdentityDriverTransform(const IdentityDriverTransform&) = delete;
  IdentityDriverTransform& operator=(const IdentityDriverTransform&) = delete;
};

// Forgets the current drawing state and the default font (tests).
void ResetDrawForTests();

}  // namespace engine
