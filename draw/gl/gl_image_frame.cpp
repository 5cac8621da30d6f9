// Texture frames for the OpenGL drawing driver: TGLImageFrame, texture sizing
// through the proxy texture, allocation with the deferred-deletion list,
// mipmapped uploads, and the driver's pixmap transfer to and from the back
// buffer.
//
// Texture names are never deleted when a frame is released: frames die
// whenever their last reference goes, which may be at any point of the frame.
// Their names wait in a list and are deleted at the next AllocateTexture, in
// the same graphics sequence (a reopened display has a new context, and the
// old names died with the old one).
#include "draw/gl/gl_image_frame.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "display/graphics.h"
#include "draw/gl/gl_flat2d_driver.h"

namespace engine {
namespace {

struct DeletionList {
  std::vector<GLuint> names;
  int seq = 0;  // the graphics sequence the names belong to
};

// Never destroyed: frames may be released during the program's exit, after
// this file's statics would have been.
DeletionList& Deletions() {
  static auto* list = new DeletionList();
  return *list;
}

}  // namespace

// --- texture sizing, allocation and upload ------------------------------------

int NextPowerOfTwo(int n) {
  if (n <= 1) return 1;
  if (n > (1 << 30)) return 1 << 30;
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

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
  DeletionList& list = Deletions();
  if (list.seq == GraphicsSeq())
    for (GLuint old : list.names) glDeleteTextures(1, &old);
  list.names.clear();
  list.seq = GraphicsSeq();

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

void QueueTextureDeletion(unsigned name, int seq) {
  DeletionList& list = Deletions();
  if (seq != list.seq) {
    // A name from an older sequence died with its context. A name from the
    // current one is kept even before this sequence's first allocation has
    // claimed the list, so that it is not lost to the live context.
    if (seq == 0 || seq != GraphicsSeq()) return;
    list.names.clear();
    list.seq = seq;
  }
  if (list.names.size() == list.names.capacity()) list.names.reserve(list.names.size() + 10);
  list.names.push_back(name);
}

int QueuedTextureDeletions() { return static_cast<int>(Deletions().names.size()); }

void ResetGLImageFramesForTests() {
  Deletions().names.clear();
  Deletions().seq = 0;
}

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
  PixmapRef src = pixmap;
  if (!src || src->width <= 0 || src->height <= 0 || !src->pixels) return nullptr;
  int tw = src->width, th = src->height;
  FitTextureSize(&tw, &th);
  const int w = std::min(src->width, tw), h = std::min(src->height, th);
  // Only when OpenGL cannot hold a texture as large as the picture.
  if (w != src->width || h != src->height) src = ResamplePixmap(src, w, h);
  if (!src) return nullptr;

  PixmapRef tex;
  if (w < tw || h < th) {
    // Repeat the last column, row and corner once beyond the picture, so that
    // linear filtering at its edge never mixes in the undefined rest.
    tex = TPixmap::Create(tw, th, PixelFormatRGBA8888, 4);
    if (!tex) return nullptr;
    tex->Paste(src, 0, 0);
    if (w < tw) tex->Paste(src->Window(w - 1, 0, 1, h), w, 0);
    if (h < th) {
      tex->Paste(src->Window(0, h - 1, w, 1), 0, h);
      if (w < tw) tex->Paste(src->Window(w - 1, h - 1, 1, 1), w, h);
    }
  } else {
    tex = src->format == PixelFormatRGBA8888 ? src : src->Convert(PixelFormatRGBA8888);
    if (!tex) return nullptr;
  }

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
  auto p = TPixmap::Create(width, height, PixelFormatRGBA8888, 4);
  if (!p) return nullptr;
  // Only the part of the rectangle on the display is read; the rest stays 0.
  const long long dw = CurrentGraphicsWidth(), dh = CurrentGraphicsHeight();
  const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + p->width, dw);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + p->height, dh);
  if (x1 <= x0 || y1 <= y0) return p;
  const int cw = static_cast<int>(x1 - x0), ch = static_cast<int>(y1 - y0);
  auto read = TPixmap::Create(cw, ch, PixelFormatRGBA8888, 4);
  if (!read) return nullptr;
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // OpenGL's rows run upwards from the bottom of the display.
  glReadPixels(static_cast<GLint>(x0), static_cast<GLint>(dh - ch - y0), cw, ch, GL_RGBA,
               GL_UNSIGNED_BYTE, read->pixels);
  PixmapRef top_first = FlipPixmapVertically(read);
  if (cw == p->width && ch == p->height) return top_first;
  p->Paste(top_first, static_cast<int>(x0 - x), static_cast<int>(y0 - y));
  return p;
}

int GLDrawPixmap(const PixmapRef& pixmap, int x, int y) {
  if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0 || !pixmap->pixels) return 0;
  PixmapRef p =
      pixmap->format == PixelFormatRGBA8888 ? pixmap : pixmap->Convert(PixelFormatRGBA8888);
  if (!p) return 0;
  // Only the part that lands on the display is sent.
  const long long dw = CurrentGraphicsWidth(), dh = CurrentGraphicsHeight();
  const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + p->width, dw);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + p->height, dh);
  if (x1 <= x0 || y1 <= y0) return 0;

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
  glBitmap(0, 0, 0, 0, static_cast<GLfloat>(x0), static_cast<GLfloat>(-y0), nullptr);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, p->pitch / 4);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, static_cast<GLint>(x0 - x));
  glPixelStorei(GL_UNPACK_SKIP_ROWS, static_cast<GLint>(y0 - y));
  glDrawPixels(static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0), GL_RGBA,
               GL_UNSIGNED_BYTE, p->pixels);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelZoom(1.0f, 1.0f);
  glPopAttrib();
  return 0;
}

}  // namespace engine
