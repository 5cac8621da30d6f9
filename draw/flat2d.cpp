// The drawing state (TFlat2DGraphics) and the drawing front end: every setter
// records its value in the current state and tells the current driver; every
// drawing call applies the state's origin, handle and transform and hands the
// shape to the driver. With no current state everything does nothing.
#include "draw/flat2d.h"

#include <cmath>

#include "base/math.h"

namespace engine {

// Set by MakeCurrent and cleared by ClearCurrent, by Close and by the destructor of the state it
// points to. The front ends reach it only through ActiveDrawState, which also needs
// CurrentDrawDriver to be non-null.
TFlat2DGraphics* CurrentDrawState = nullptr;
TFlat2DDriver* CurrentDrawDriver = nullptr;
ImageFontRef DefaultImageFont;

namespace {

// Writes only through a non-null pointer, so every getter takes null for the outputs the caller
// does not want.
template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

// --- TFlat2DGraphics ------------------------------------------------------

TFlat2DGraphics::~TFlat2DGraphics() {
  // Without this the globals would go on pointing at a destroyed state, and the next front-end
  // call would use it.
  if (CurrentDrawState == this) ClearCurrent();
}

TGraphicsDriver* TFlat2DGraphics::Driver() { return _driver; }

int TFlat2DGraphics::GetSettings(int* width, int* height, int* depth, int* hertz, int* flags) {
  // After Close, _graphics is null, so a closed state reports all zeros.
  if (_graphics) return _graphics->GetSettings(width, height, depth, hertz, flags);
  Put(width, 0);
  Put(height, 0);
  Put(depth, 0);
  Put(hertz, 0);
  Put(flags, 0);
  return 0;
}

// Returns 0 whether or not a display was open; a second Close does nothing. Clearing _driver as
// well makes Driver() answer null afterwards.
int TFlat2DGraphics::Close() {
  if (!_graphics) return 0;
  // A closed display is no drawing target, whoever closed it.
  if (CurrentDrawState == this) ClearCurrent();
  _graphics->Close();
  _graphics = nullptr;
  _driver = nullptr;
  return 0;
}

int TFlat2DGraphics::Validate() {
  int width = 0, height = 0;
  // A changed device size resets the virtual resolution to the device size with a mouse scale of
  // 1, dropping any earlier SetVirtualResolution. An unchanged size keeps it.
  if (_graphics) _graphics->GetSettings(&width, &height, nullptr, nullptr, nullptr);
  if (width != g_width || height != g_height) {
    g_width = width;
    g_height = height;
    vres_width = static_cast<float>(width);
    vres_height = static_cast<float>(height);
    vres_mousexscale = 1.0f;
    vres_mouseyscale = 1.0f;
  }
  // Replay the whole state; every value is read before the setter that may
  // store over it runs.
  SetVirtualResolution(vres_width, vres_height);
  SetBlend(blend_mode);
  SetColor(color_red, color_green, color_blue);
  SetAlpha(color_alpha);
  SetClsColor(clscolor_red, clscolor_green, clscolor_blue);
  SetLineWidth(line_width);
  SetRotation(tform_rot);
  SetScale(tform_scale_x, tform_scale_y);
  SetViewport(viewport_x, viewport_y, viewport_w, viewport_h);
  SetOrigin(origin_x, origin_y);
  // The handle is stored negated and SetHandle negates again. For example, handle_x of -4 becomes
  // SetHandle(4), which stores -4 again.
  SetHandle(-handle_x, -handle_y);
  // The copy means the reference SetImageFont receives is not the field it assigns to.
  ImageFontRef font = image_font;
  SetImageFont(font);
  return 0;
}

int TFlat2DGraphics::MakeCurrent() {
  // The globals must be set before Validate, because every setter it calls looks for the active
  // state.
  CurrentDrawState = this;
  CurrentDrawDriver = _driver;
  Validate();
  // This runs only on the first MakeCurrent of a state. Each Cls and flip pair clears one buffer.
  if (_setup == 0) {
    // Both buffers start out cleared to the clear colour.
    engine::Cls();
    FlipGraphics(0);
    engine::Cls();
    FlipGraphics(0);
    _setup = 1;
  }
  return 0;
}

int TFlat2DGraphics::ClearCurrent() {
  CurrentDrawState = nullptr;
  CurrentDrawDriver = nullptr;
  return 0;
}

TFlat2DGraphics* TFlat2DGraphics::Current() { return CurrentDrawState; }

std::shared_ptr<TFlat2DGraphics> TFlat2DGraphics::Create(const std::shared_ptr<TGraphics>& graphics,
                                                         TFlat2DDriver* driver) {
  // With no display there is no state. The default font is made only once and then shared by every
  // state that is created later.
  if (!graphics) return nullptr;
  int width = 0, height = 0;
  graphics->GetSettings(&width, &height, nullptr, nullptr, nullptr);
  if (!DefaultImageFont) DefaultImageFont = TImageFont::CreateDefault();

  // The new state starts with white, opaque colour, an identity transform, a full-screen viewport,
  // and a virtual resolution equal to the device size. Create does not make it current.
  auto s = std::make_shared<TFlat2DGraphics>();
  s->color_red = s->color_green = s->color_blue = 255;
  s->color_alpha = 1.0f;
  s->clscolor_red = s->clscolor_green = s->clscolor_blue = 0;
  s->line_width = 1.0f;
  s->tform_rot = 0.0f;
  s->tform_scale_x = s->tform_scale_y = 1.0f;
  s->tform_ix = 1.0f;
  s->tform_iy = 0.0f;
  s->tform_jx = 0.0f;
  s->tform_jy = 1.0f;
  s->viewport_x = s->viewport_y = 0;
  s->viewport_w = width;
  s->viewport_h = height;
  s->origin_x = s->origin_y = 0.0f;
  s->handle_x = s->handle_y = 0.0f;
  s->image_font = DefaultImageFont;
  s->blend_mode = BlendAlphaTest;
  s->vres_width = static_cast<float>(width);
  s->vres_height = static_cast<float>(height);
  s->vres_mousexscale = s->vres_mouseyscale = 1.0f;
  s->g_width = width;
  s->g_height = height;
  s->_graphics = graphics;
  s->_driver = driver;
  s->_setup = 0;
  return s;
}

// --- front end --------------------------------------------------------------

int SetClsColor(int red, int green, int blue) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->clscolor_red = red;
  s->clscolor_green = green;
  s->clscolor_blue = blue;
  // The driver cannot be null here, because ActiveDrawState returned a state only because the
  // driver is set.
  CurrentDrawDriver->SetClsColor(red, green, blue);
  return 0;
}

int GetClsColor(int* red, int* green, int* blue) {
  const TFlat2DGraphics* s = ActiveDrawState();
  Put(red, s ? s->clscolor_red : 0);
  Put(green, s ? s->clscolor_green : 0);
  Put(blue, s ? s->clscolor_blue : 0);
  return 0;
}

int Cls() {
  if (ActiveDrawState()) CurrentDrawDriver->Cls();
  return 0;
}

int SetColor(int red, int green, int blue) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->color_red = red;
  s->color_green = green;
  s->color_blue = blue;
  CurrentDrawDriver->SetColor(red, green, blue);
  return 0;
}

int GetColor(int* red, int* green, int* blue) {
  const TFlat2DGraphics* s = ActiveDrawState();
  Put(red, s ? s->color_red : 0);
  Put(green, s ? s->color_green : 0);
  Put(blue, s ? s->color_blue : 0);
  return 0;
}

int SetAlpha(float alpha) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->color_alpha = alpha;
  CurrentDrawDriver->SetAlpha(alpha);
  return 0;
}

float GetAlpha() {
  const TFlat2DGraphics* s = ActiveDrawState();
  return s ? s->color_alpha : 0.0f;
}

int SetBlend(int mode) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->blend_mode = mode;
  CurrentDrawDriver->SetBlend(mode);
  return 0;
}

int GetBlend() {
  const TFlat2DGraphics* s = ActiveDrawState();
  return s ? s->blend_mode : 0;
}

int SetLineWidth(float width) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->line_width = width;
  CurrentDrawDriver->SetLineWidth(width);
  return 0;
}

float GetLineWidth() {
  const TFlat2DGraphics* s = ActiveDrawState();
  return s ? s->line_width : 0.0f;
}

int SetViewport(int x, int y, int width, int height) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->viewport_x = x;
  s->viewport_y = y;
  s->viewport_w = width;
  s->viewport_h = height;
  // Virtual pixels to device pixels, rounding each edge down.
  const double fx = s->vres_mousexscale;
  const double fy = s->vres_mouseyscale;
  const int dx0 = FloatToInt(std::floor(x / fx));
  const int dy0 = FloatToInt(std::floor(y / fy));
  const int dx1 = FloatToInt(std::floor(WrapAdd(x, width) / fx));
  const int dy1 = FloatToInt(std::floor(WrapAdd(y, height) / fy));
  CurrentDrawDriver->SetViewport(dx0, dy0, WrapSub(dx1, dx0), WrapSub(dy1, dy0));
  return 0;
}

int GetViewport(int* x, int* y, int* width, int* height) {
  const TFlat2DGraphics* s = ActiveDrawState();
  Put(x, s ? s->viewport_x : 0);
  Put(y, s ? s->viewport_y : 0);
  Put(width, s ? s->viewport_w : 0);
  Put(height, s ? s->viewport_h : 0);
  return 0;
}

// The driver is not told. The origin is added by each drawing call instead.
int SetOrigin(float x, float y) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->origin_x = x;
  s->origin_y = y;
  return 0;
}

int GetOrigin(float* x, float* y) {
  const TFlat2DGraphics* s = ActiveDrawState();
  Put(x, s ? s->origin_x : 0.0f);
  Put(y, s ? s->origin_y : 0.0f);
  return 0;
}

// As with the origin, only the state changes. The drawing calls hand the stored, negated handle to
// the driver as the shape's local start point.
int SetHandle(float x, float y) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->handle_x = -x;
  s->handle_y = -y;
  return 0;
}

int GetHandle(float* x, float* y) {
  const TFlat2DGraphics* s = ActiveDrawState();
  Put(x, s ? -s->handle_x : 0.0f);
  Put(y, s ? -s->handle_y : 0.0f);
  return 0;
}

int SetRotation(float degrees) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  // The matrix is rebuilt from the rotation and both scales, so setting one of them keeps the
  // others.
  s->tform_rot = degrees;
  return UpdateTransform();
}

float GetRotation() {
  const TFlat2DGraphics* s = ActiveDrawState();
  return s ? s->tform_rot : 0.0f;
}

int SetScale(float sx, float sy) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->tform_scale_x = sx;
  s->tform_scale_y = sy;
  return UpdateTransform();
}

int GetScale(float* sx, float* sy) {
  const TFlat2DGraphics* s = ActiveDrawState();
  Put(sx, s ? s->tform_scale_x : 0.0f);
  Put(sy, s ? s->tform_scale_y : 0.0f);
  return 0;
}

int SetRotationScale(float degrees, float sx, float sy) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->tform_rot = degrees;
  s->tform_scale_x = sx;
  s->tform_scale_y = sy;
  return UpdateTransform();
}

int SetVirtualResolution(float width, float height) {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  s->vres_width = width;
  s->vres_height = height;
  // Virtual size divided by device size gives the factor SetViewport divides by. For example, 320
  // over 640 gives 0.5.
  s->vres_mousexscale = width / static_cast<float>(CurrentGraphicsWidth());
  s->vres_mouseyscale = height / static_cast<float>(CurrentGraphicsHeight());
  CurrentDrawDriver->SetResolution(width, height);
  return 0;
}

// Caches the matrix in the tform fields, where Transform(), DrawLine and DrawText read it back.
int UpdateTransform() {
  TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  const Transform2D t =
      Transform2D::RotationScale(s->tform_rot, s->tform_scale_x, s->tform_scale_y);
  s->tform_ix = t.ix;
  s->tform_iy = t.iy;
  s->tform_jx = t.jx;
  s->tform_jy = t.jy;
  CurrentDrawDriver->SetTransform(t.ix, t.iy, t.jx, t.jy);
  return 0;
}

void FlushDrawing() {
  // Checks only the driver, so it flushes even when no state is current.
  if (CurrentDrawDriver) CurrentDrawDriver->Flush();
}

IdentityDriverTransform::IdentityDriverTransform() {
  // Only the driver's transform changes; the state's tform fields keep their values.
  if (CurrentDrawDriver) CurrentDrawDriver->SetTransform(1, 0, 0, 1);
}

// UpdateTransform rebuilds the matrix from the state's rotation and scale. If no state is active
// by then, the driver keeps the identity.
IdentityDriverTransform::~IdentityDriverTransform() { UpdateTransform(); }

int Plot(float x, float y) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  // A point gets the origin only; the handle and the transform do not apply.
  CurrentDrawDriver->Plot(x + s->origin_x, y + s->origin_y);
  return 0;
}

// The shapes: each starts at the negated handle in its own coordinates (the
// handle point lands on the drawing position), is placed through the
// transform and moved to the position plus the origin.

int DrawLine(float x0, float y0, float x1, float y1, int drawLastPixel) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  // The far end, relative to the start and shifted by the handle, is in the line's own
  // coordinates. For example, with no handle, (10,10) to (15,12) gives the end (5,2) and the
  // placement (10,10) plus the origin.
  const float ex = s->handle_x + x1 - x0;
  const float ey = s->handle_y + y1 - y0;
  const float tx = x0 + s->origin_x;
  const float ty = y0 + s->origin_y;
  CurrentDrawDriver->DrawLine(s->handle_x, s->handle_y, ex, ey, tx, ty);
  if (drawLastPixel != 0) {
    // The far end, placed as the driver placed it, so that the line's last
    // pixel is lit too.
    const Transform2D t = s->Transform();
    // The transform is applied to the local end point, and the result is then moved by the start
    // plus the origin, as the driver moves its local points by tx, ty.
    const float px = t.X(ex, ey) + x0 + s->origin_x;
    const float py = t.Y(ex, ey) + y0 + s->origin_y;
    CurrentDrawDriver->Plot(px, py);
  }
  return 0;
}

int DrawRect(float x, float y, float width, float height) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  // With SetHandle(8,8), handle_x is -8, so DrawRect(100,100,16,16) has local corners (-8,-8) and
  // (8,8). That centres the rectangle on (100,100) before the origin is added.
  CurrentDrawDriver->DrawRect(s->handle_x, s->handle_y, s->handle_x + width, s->handle_y + height,
                              x + s->origin_x, y + s->origin_y);
  return 0;
}

int DrawOval(float x, float y, float width, float height) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  CurrentDrawDriver->DrawOval(s->handle_x, s->handle_y, s->handle_x + width, s->handle_y + height,
                              x + s->origin_x, y + s->origin_y);
  return 0;
}

int DrawPoly(const float* xy, int count) {
  const TFlat2DGraphics* s = ActiveDrawState();
  if (!s) return 0;
  // The points carry no separate position, so the origin is the polygon's only translation. The
  // driver adds the negated handle to each point before the transform.
  CurrentDrawDriver->DrawPoly(xy, count, s->handle_x, s->handle_y, s->origin_x, s->origin_y);
  return 0;
}

void ResetDrawForTests() {
  // The state objects themselves live on. The next Create makes the default font again.
  TFlat2DGraphics::ClearCurrent();
  DefaultImageFont = nullptr;
}

}  // namespace engine
