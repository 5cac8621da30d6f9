// Texture frames for the OpenGL drawing driver: TGLImageFrame, texture sizing
// through the proxy texture, allocation with the deferred-deletion list,
// mipmapped uploads, and the driver's pixmap transfer to and from the back
// buffer. Released frames' texture names wait in a TextureDeletions list
// (driver_support.h) until the next AllocateTexture.
#include "draw/gl/gl_image_frame.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "display/graphics.h"
#include "draw/driver_support.h"
#include "draw/gl/gl_flat2d_driver.h"

namespace engine {
namespace {

// Never destroyed: frames may be released during the program's exit, after
// this file's statics would have been.
TextureDeletions& Deletions() {
  static auto* list = new TextureDeletions();
  return *list;
}

}  // namespace

// --- texture sizing, allocation and upload ------------------------------------

void FitTextureSize(int* w, int* h) {
  int tw = NextPowerOfTwo(*w), th = NextPowerOfTwo(*h);
  for (;;) {
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, 4, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint accepted = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &accepted);
    if (accepted != 0) break;
    if (tw == 1 && th == 1) throw RuntimeError("Unable to calculate tex size");
    if (tw > 1) tw /= 2;
    if (th > 1) th /= 2;
  }
  *w = tw;
  *h = th;
}

unsigned AllocateTexture(int w, int h, int flags) {
  GLuint name = 0;
  glGenTextures(1, &name);
  for (GLuint old : Deletions().Take()) glDeleteTextures(1, &old);

  BindTexture(name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const bool mipmap = (flags & ImageFlagMipmap) != 0;
  if (flags & ImageFlagFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  }
  for (int level = 0;; ++level) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (!mipmap || (w == 1 && h == 1)) break;
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
  }
  return name;
}

void UploadTextureLevels(const PixmapRef& pixmap, int flags) {
  PixmapRef p = pixmap;
  if (!p || p->format != PixelFormatRGBA8888) return;
  for (int level = 0;; ++level) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, p->pitch / BytesPerPixel[p->format]);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, p->width, p->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    p->pixels);
    if (!(flags & ImageFlagMipmap) || (p->width <= 1 && p->height <= 1)) break;
    p = ResamplePixmap(p, std::max(p->width / 2, 1), std::max(p->height / 2, 1));
    if (!p) break;
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void QueueTextureDeletion(unsigned name, int seq) { Deletions().Queue(name, seq); }

int QueuedTextureDeletions() { return Deletions().Count(); }

void ResetGLImageFramesForTests() { Deletions().Clear(); }

// --- TGLImageFrame ----------------------------------------------------------

TGLImageFrame::TGLImageFrame() : seq(GraphicsSeq()) {}

TGLImageFrame::~TGLImageFrame() {
  if (seq != 0) QueueTextureDeletion(static_cast<unsigned>(name), seq);
  seq = 0;
}

int TGLImageFrame::Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx,
                        float sy, float sw, float sh) {
  EnableTexturing(static_cast<unsigned>(name));
  const float su0 = sx * uscale, sv0 = sy * vscale;
  const float su1 = (sx + sw) * uscale, sv1 = (sy + sh) * vscale;
  const Transform2D& t = CurrentDriverTransform();
  CountGLDrawCall();
  glBegin(GL_QUADS);
  glTexCoord2f(su0, sv0);
  glVertex2f(t.X(x0, y0) + tx, t.Y(x0, y0) + ty);
  glTexCoord2f(su1, sv0);
  glVertex2f(t.X(x1, y0) + tx, t.Y(x1, y0) + ty);
  glTexCoord2f(su1, sv1);
  glVertex2f(t.X(x1, y1) + tx, t.Y(x1, y1) + ty);
  glTexCoord2f(su0, sv1);
  glVertex2f(t.X(x0, y1) + tx, t.Y(x0, y1) + ty);
  glEnd();
  return 0;
}

GLImageFrameRef TGLImageFrame::CreateFromPixmap(const PixmapRef& pixmap, int flags) {
  int tw = 0, th = 0, w = 0, h = 0;
  const PixmapRef tex = TextureSourcePixmap(pixmap, &FitTextureSize, &tw, &th, &w, &h);
  if (!tex) return nullptr;

  const unsigned name = AllocateTexture(tw, th, flags);
  UploadTextureLevels(tex, flags);
  auto frame = std::make_shared<TGLImageFrame>();
  frame->name = static_cast<int>(name);
  frame->uscale = 1.0f / static_cast<float>(tw);
  frame->vscale = 1.0f / static_cast<float>(th);
  frame->u0 = 0;
  frame->v0 = 0;
  frame->u1 = static_cast<float>(w) * frame->uscale;
  frame->v1 = static_cast<float>(h) * frame->vscale;
  return frame;
}

// --- the driver's pixmap operations ------------------------------------------------

ImageFrameRef CreateGLImageFrame(const PixmapRef& pixmap, int flags) {
  return TGLImageFrame::CreateFromPixmap(pixmap, flags);
}

PixmapRef GLGrabPixmap(int x, int y, int width, int height) {
  return GrabDisplayPixmap(x, y, width, height, [](const DisplayClip& clip, void* out) {
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL's rows run upwards from the bottom of the display.
    glReadPixels(clip.x0, CurrentGraphicsHeight() - clip.y1, clip.Width(), clip.Height(), GL_RGBA,
                 GL_UNSIGNED_BYTE, out);
  });
}

int GLDrawPixmap(const PixmapRef& pixmap, int x, int y) {
  // Only the part that lands on the display is sent.
  DisplayClip clip;
  const PixmapRef p = PixmapOnDisplay(pixmap, x, y, &clip);
  if (!p) return 0;

  DisableTexturing();
  // Opaque copy: blending and the alpha test are off for the transfer and
  // restored after it, so the driver's blend cache stays true.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glPixelZoom(1.0f, -1.0f);
  // (0, 0) is the display's top-left corner; the empty bitmap moves the raster
  // position from there without the clipping a glRasterPos would apply.
  glRasterPos2i(0, 0);
  glBitmap(0, 0, 0, 0, static_cast<GLfloat>(clip.x0), static_cast<GLfloat>(-clip.y0), nullptr);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, p->pitch / 4);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, clip.x0 - x);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, clip.y0 - y);
  CountGLDrawCall();
  glDrawPixels(clip.Width(), clip.Height(), GL_RGBA, GL_UNSIGNED_BYTE, p->pixels);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelZoom(1.0f, 1.0f);
  glPopAttrib();
  return 0;
}

}  // namespace engine
