// A window's picture in a framebuffer object, shown scaled (see
// scaled_picture.h).
#include "host/gl/scaled_picture.h"

#include <GL/gl.h>

#include <memory>

#include "host/picture_fit.h"

// What OpenGL 3.0 (and its framebuffer extension) adds, for <GL/gl.h> files
// that stop at 1.1.
#ifndef GL_FRAMEBUFFER
#define GL_FRAMEBUFFER 0x8D40
#define GL_RENDERBUFFER 0x8D41
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#define GL_COLOR_ATTACHMENT0 0x8CE0
#define GL_DEPTH_STENCIL_ATTACHMENT 0x821A
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#define GL_DEPTH24_STENCIL8 0x88F0
#endif

namespace engine::host {

// Framebuffer objects and blits: OpenGL 3.0 and compatibility contexts, and
// OpenGL ES 3.0, which Mesa gives for an ES 2.0 request.
struct ScaledPicture::Calls {
  void(APIENTRY* genFramebuffers)(GLsizei, GLuint*) = nullptr;
  void(APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
  void(APIENTRY* bindFramebuffer)(GLenum, GLuint) = nullptr;
  void(APIENTRY* genRenderbuffers)(GLsizei, GLuint*) = nullptr;
  void(APIENTRY* deleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
  void(APIENTRY* bindRenderbuffer)(GLenum, GLuint) = nullptr;
  void(APIENTRY* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
  void(APIENTRY* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
  GLenum(APIENTRY* checkFramebufferStatus)(GLenum) = nullptr;
  void(APIENTRY* blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                  GLbitfield, GLenum) = nullptr;

  bool Complete() const {
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
           deleteRenderbuffers && bindRenderbuffer && renderbufferStorage &&
           framebufferRenderbuffer && checkFramebufferStatus && blitFramebuffer;
  }
};

namespace {

template <class F>
void Find(GLProcLookup lookup, F* call, const char* name) {
  *call = reinterpret_cast<F>(lookup(name));
}

// Looked up once for the process: every context of a process speaks the
// same OpenGL here.
const ScaledPicture::Calls* LookUp(GLProcLookup lookup) {
  static const std::unique_ptr<const ScaledPicture::Calls> calls = [lookup] {
    auto c = std::make_unique<ScaledPicture::Calls>();
    Find(lookup, &c->genFramebuffers, "glGenFramebuffers");
    Find(lookup, &c->deleteFramebuffers, "glDeleteFramebuffers");
    Find(lookup, &c->bindFramebuffer, "glBindFramebuffer");
    Find(lookup, &c->genRenderbuffers, "glGenRenderbuffers");
    Find(lookup, &c->deleteRenderbuffers, "glDeleteRenderbuffers");
    Find(lookup, &c->bindRenderbuffer, "glBindRenderbuffer");
    Find(lookup, &c->renderbufferStorage, "glRenderbufferStorage");
    Find(lookup, &c->framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Find(lookup, &c->checkFramebufferStatus, "glCheckFramebufferStatus");
    Find(lookup, &c->blitFramebuffer, "glBlitFramebuffer");
    return c;
  }();
  return calls->Complete() ? calls.get() : nullptr;
}

GLuint Renderbuffer(const ScaledPicture::Calls& gl, GLenum format, int width, int height,
                    GLenum attachment) {
  GLuint buffer = 0;
  gl.genRenderbuffers(1, &buffer);
  gl.bindRenderbuffer(GL_RENDERBUFFER, buffer);
  gl.renderbufferStorage(GL_RENDERBUFFER, format, width, height);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
  return buffer;
}

// Clears the framebuffer bound for drawing to black, leaving the drawing
// layer's scissor and clear colour as they were.
void ClearToBlack() {
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

bool ScaledPicture::Start(int width, int height, int flags) {
  if (Running()) return true;
  if (!calls_) calls_ = LookUp(lookup_);
  if (!calls_ || width <= 0 || height <= 0) return false;
  const Calls& gl = *calls_;
  GLuint framebuffer = 0;
  gl.genFramebuffers(1, &framebuffer);
  framebuffer_ = framebuffer;
  gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // No alpha asked for: RGB, so that the picture's alpha reads as 1, as a
  // window's without alpha does.
  colour_ = Renderbuffer(gl, (flags & 4) ? GL_RGBA8 : GL_RGB8, width, height, GL_COLOR_ATTACHMENT0);
  if (flags & (8 | 16)) {
    depthStencil_ =
        Renderbuffer(gl, GL_DEPTH24_STENCIL8, width, height, GL_DEPTH_STENCIL_ATTACHMENT);
  }
  gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Stop();
    return false;
  }
  width_ = width;
  height_ = height;
  ClearToBlack();  // as a new window starts
  return true;
}

void ScaledPicture::Stop() {
  if (framebuffer_ == 0) return;
  const Calls& gl = *calls_;
  gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLuint colour = colour_, depthStencil = depthStencil_, framebuffer = framebuffer_;
  if (colour) gl.deleteRenderbuffers(1, &colour);
  if (depthStencil) gl.deleteRenderbuffers(1, &depthStencil);
  gl.deleteFramebuffers(1, &framebuffer);
  framebuffer_ = colour_ = depthStencil_ = 0;
}

void ScaledPicture::Show(int drawableWidth, int drawableHeight) {
  if (!Running()) return;
  const Calls& gl = *calls_;
  const PictureRect r = FitPicture(width_, height_, drawableWidth, drawableHeight);
  gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  ClearToBlack();  // the bars
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);  // a blit is cut by the scissor too
  // The rectangle counts rows from the top, OpenGL from the bottom.
  const int bottom = drawableHeight - r.y - r.height;
  gl.blitFramebuffer(0, 0, width_, height_, r.x, bottom, r.x + r.width, bottom + r.height,
                     GL_COLOR_BUFFER_BIT, GL_NEAREST);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void ScaledPicture::Rebind() {
  if (Running()) calls_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace engine::host
