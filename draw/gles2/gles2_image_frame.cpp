// Texture frames for the OpenGL ES 2.0 drawing driver (see
// gles2_image_frame.h). Released frames' texture names wait in a
// TextureDeletions list (driver_support.h) until the next allocation.
#include "draw/gles2/gles2_image_frame.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <vector>

#include "base/error.h"
#include "display/graphics.h"
#include "draw/driver_support.h"
#include "draw/gles2/gles2_flat2d_driver.h"

namespace engine {
namespace {

// What glGetError says of a lost context (GL_CONTEXT_LOST, and WebGL's own).
constexpr GLenum kContextLost = 0x0507, kContextLostWebGL = 0x9242;
constexpr GLint kLargestWhileLost = 2048;  // a size WebGL always has

// Never destroyed: frames may be released during the program's exit.
TextureDeletions& Deletions() {
  static auto* list = new TextureDeletions();
  return *list;
}

// ES 2.0 reads texel rows tightly packed: a pixmap with a wider pitch (a
// window into a larger one) is copied first.
PixmapRef TightlyPacked(const PixmapRef& p) {
  if (p->pitch == p->width * 4) return p;
  PixmapRef packed = TPixmap::Create(p->width, p->height, PixelFormatRGBA8888, 1);
  if (packed) packed->Paste(p, 0, 0);
  return packed;
}

void SetFiltering(int flags) {
  const bool mipmap = (flags & ImageFlagMipmap) != 0;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (flags & ImageFlagFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  }
}

}  // namespace

unsigned AllocateES2Texture(int w, int h, int flags) {
  FlushES2Batch();  // the batch may still draw with a queued name
  GLuint name = 0;
  glGenTextures(1, &name);
  const std::vector<unsigned> old = Deletions().Take();
  if (!old.empty()) {
    glDeleteTextures(static_cast<GLsizei>(old.size()), old.data());
    ForgetBoundES2Texture();  // it may have been one of them
  }
  BindES2Texture(name);
  SetFiltering(flags);
  const bool mipmap = (flags & ImageFlagMipmap) != 0;
  for (int level = 0;; ++level) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (!mipmap || (w == 1 && h == 1)) break;
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
  }
  return name;
}

void QueueES2TextureDeletion(unsigned name, int seq) { Deletions().Queue(name, seq); }

namespace {

// Uploads p into the bound texture at level 0, and its resampled halvings into
// the further levels when flags has ImageFlagMipmap.
void UploadTextureLevels(const PixmapRef& pixmap, int flags) {
  PixmapRef p = pixmap;
  if (!p || p->format != PixelFormatRGBA8888) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int level = 0;; ++level) {
    const PixmapRef rows = TightlyPacked(p);
    if (!rows) return;
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, rows->width, rows->height, GL_RGBA,
                    GL_UNSIGNED_BYTE, rows->pixels);
    if (!(flags & ImageFlagMipmap) || (p->width <= 1 && p->height <= 1)) break;
    p = ResamplePixmap(p, std::max(p->width / 2, 1), std::max(p->height / 2, 1));
    if (!p) break;
  }
}

}  // namespace

void FitES2TextureSize(int* w, int* h) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest < 1) {
    // A lost context (a web page's, until the browser gives it back) answers
    // nothing. What is made now is a stand-in: every frame is made anew once
    // the context is back, so a picture first drawn meanwhile does not end
    // the program.
    // WebGL tells of the loss once: it is remembered for this graphics
    // sequence, which ends when the context is back.
    static int lostInSeq = 0;
    const GLenum error = glGetError();
    if (error == kContextLost || error == kContextLostWebGL) lostInSeq = GraphicsSeq();
    if (lostInSeq == 0 || lostInSeq != GraphicsSeq())
      throw RuntimeError("Unable to calculate tex size");
    largest = kLargestWhileLost;
  }
  int tw = NextPowerOfTwo(*w), th = NextPowerOfTwo(*h);
  // Both halve while either does not fit, as the OpenGL 1.1 driver's proxy
  // texture test does.
  while (tw > largest || th > largest) {
    if (tw > 1) tw /= 2;
    if (th > 1) th /= 2;
  }
  *w = tw;
  *h = th;
}

// --- TGLES2ImageFrame -------------------------------------------------------

TGLES2ImageFrame::TGLES2ImageFrame() : seq(GraphicsSeq()) {}

TGLES2ImageFrame::~TGLES2ImageFrame() {
  // A shared texture goes when its page does.
  if (seq != 0 && !page) Deletions().Queue(static_cast<unsigned>(name), seq);
  if (seq != 0 && ownName != 0) Deletions().Queue(static_cast<unsigned>(ownName), seq);
  seq = 0;
}

namespace {

// Whether the source span from s to s + span lies in [0, limit] (false for a
// span that is not a number).
bool Within(float s, float span, int limit) {
  const float end = s + span, l = static_cast<float>(limit);
  return s >= 0 && s <= l && end >= 0 && end <= l;
}

}  // namespace

int TGLES2ImageFrame::Draw(float x0, float y0, float x1, float y1, float tx, float ty, float sx,
                           float sy, float sw, float sh) {
  if (page) {
    if (Within(sx, sw, pictureWidth) && Within(sy, sh, pictureHeight)) {
      AddES2Rect(static_cast<unsigned>(name), x0, y0, x1, y1, tx, ty, (sx + ox) * uscale,
                 (sy + oy) * vscale, (sx + sw + ox) * uscale, (sy + sh + oy) * vscale);
      return 0;
    }
    if (ownName == 0) {
      ownName = static_cast<int>(AllocateES2Texture(ownWidth, ownHeight, flags));
      UploadTextureLevels(source, flags);
    }
    const float ownU = 1.0f / static_cast<float>(ownWidth);
    const float ownV = 1.0f / static_cast<float>(ownHeight);
    AddES2Rect(static_cast<unsigned>(ownName), x0, y0, x1, y1, tx, ty, sx * ownU, sy * ownV,
               (sx + sw) * ownU, (sy + sh) * ownV);
    return 0;
  }
  const float su0 = sx * uscale, sv0 = sy * vscale;
  const float su1 = (sx + sw) * uscale, sv1 = (sy + sh) * vscale;
  AddES2Rect(static_cast<unsigned>(name), x0, y0, x1, y1, tx, ty, su0, sv0, su1, sv1);
  return 0;
}

// --- the driver's pixmap operations ------------------------------------------------

ImageFrameRef CreateES2ImageFrame(const PixmapRef& pixmap, int flags) {
  int tw = 0, th = 0, w = 0, h = 0;
  const PixmapRef tex = TextureSourcePixmap(pixmap, &FitES2TextureSize, &tw, &th, &w, &h);
  if (!tex) return nullptr;

  auto frame = std::make_shared<TGLES2ImageFrame>();
  if ((flags & ImageFlagSharedTexture) && !(flags & (ImageFlagFilter | ImageFlagMipmap))) {
    ES2AtlasPlace place = PlaceInES2Atlas(TightlyPacked(tex->Window(0, 0, w, h)));
    if (place.page) {
      const float scale = 1.0f / static_cast<float>(place.size);
      frame->name = static_cast<int>(place.texture);
      frame->page = std::move(place.page);
      frame->ox = static_cast<float>(place.x);
      frame->oy = static_cast<float>(place.y);
      frame->uscale = frame->vscale = scale;
      frame->u0 = frame->ox * scale;
      frame->v0 = frame->oy * scale;
      frame->u1 = static_cast<float>(place.x + w) * scale;
      frame->v1 = static_cast<float>(place.y + h) * scale;
      frame->pictureWidth = w;
      frame->pictureHeight = h;
      frame->source = tex;
      frame->ownWidth = tw;
      frame->ownHeight = th;
      frame->flags = flags;
      return frame;
    }
  }
  const GLuint name = AllocateES2Texture(tw, th, flags);
  UploadTextureLevels(tex, flags);
  frame->name = static_cast<int>(name);
  frame->uscale = 1.0f / static_cast<float>(tw);
  frame->vscale = 1.0f / static_cast<float>(th);
  frame->u1 = static_cast<float>(w) * frame->uscale;
  frame->v1 = static_cast<float>(h) * frame->vscale;
  return frame;
}

PixmapRef ES2GrabPixmap(int x, int y, int width, int height) {
  return GrabDisplayPixmap(x, y, width, height, [](const DisplayClip& clip, void* out) {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL's rows run upwards from the bottom of the display.
    glReadPixels(clip.x0, CurrentGraphicsHeight() - clip.y1, clip.Width(), clip.Height(), GL_RGBA,
                 GL_UNSIGNED_BYTE, out);
  });
}

// ES 2.0 has no glDrawPixels: the visible part becomes a texture of its own
// size, drawn texel for pixel and deleted again.
int ES2DrawPixmap(const PixmapRef& pixmap, int x, int y) {
  DisplayClip clip;
  const PixmapRef p = PixmapOnDisplay(pixmap, x, y, &clip);
  if (!p) return 0;
  const PixmapRef part =
      TightlyPacked(p->Window(clip.x0 - x, clip.y0 - y, clip.Width(), clip.Height()));
  if (!part) return 0;

  FlushES2Batch();
  GLuint name = 0;
  glGenTextures(1, &name);
  BindES2Texture(name);
  SetFiltering(0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, part->width, part->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               part->pixels);
  DrawES2TextureToDisplay(name, clip.x0, clip.y0, clip.x1, clip.y1);
  glDeleteTextures(1, &name);
  ForgetBoundES2Texture();
  return 0;
}

int QueuedES2TextureDeletions() { return Deletions().Count(); }

void ResetGLES2ImageFramesForTests() {
  Deletions().Clear();
  ResetES2AtlasForTests();
}

}  // namespace engine
