// A window's picture in a framebuffer object, shown scaled (see
// scaled_picture.h).
#include "host/sdl/scaled_picture.h"

#include <SDL.h>

#include "host/picture_fit.h"

namespace engine::host {
namespace {

// Framebuffer objects and blits: OpenGL 3.0 and compatibility contexts, and
// OpenGL ES 3.0, which Mesa gives for an ES 2.0 request. Looked up once.
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
  // True only when every call above was found; Start refuses to run on a partial set, so the other
  // functions never call a null pointer.
  bool complete = false;
};

// The pointer type comes from the field, so each cast matches the field it fills.
template <class F>
void Find(F* call, const char* name) {
  *call = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// The lookup runs on the first call only, with whatever context is current then, and every later
// context uses the same pointers.
const FramebufferCalls& Calls() {
  static const FramebufferCalls calls = [] {
    FramebufferCalls c;
    Find(&c.genFramebuffers, "glGenFramebuffers");
    Find(&c.deleteFramebuffers, "glDeleteFramebuffers");
    Find(&c.bindFramebuffer, "glBindFramebuffer");
    Find(&c.genRenderbuffers, "glGenRenderbuffers");
    Find(&c.deleteRenderbuffers, "glDeleteRenderbuffers");
    Find(&c.bindRenderbuffer, "glBindRenderbuffer");
    Find(&c.renderbufferStorage, "glRenderbufferStorage");
    Find(&c.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Find(&c.checkFramebufferStatus, "glCheckFramebufferStatus");
    Find(&c.blitFramebuffer, "glBlitFramebuffer");
    c.complete = c.genFramebuffers && c.deleteFramebuffers && c.bindFramebuffer &&
                 c.genRenderbuffers && c.deleteRenderbuffers && c.bindRenderbuffer &&
                 c.renderbufferStorage && c.framebufferRenderbuffer && c.checkFramebufferStatus &&
                 c.blitFramebuffer;
    return c;
  }();
  return calls;
}

// Attaches the new storage to the framebuffer bound at the time and leaves the renderbuffer bound;
// Start unbinds it once all buffers are made.
GLuint Renderbuffer(GLenum format, int width, int height, GLenum attachment) {
  const FramebufferCalls& gl = Calls();
  GLuint buffer = 0;
  gl.genRenderbuffers(1, &buffer);
  gl.bindRenderbuffer(GL_RENDERBUFFER, buffer);
  gl.renderbufferStorage(GL_RENDERBUFFER, format, width, height);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
  return buffer;
}

}  // namespace

bool ScaledPicture::Start(int width, int height, int flags) {
  // A running picture keeps its size: a second Start with other dimensions changes nothing and
  // still returns true.
  if (Running()) return true;
  const FramebufferCalls& gl = Calls();
  if (!gl.complete || width <= 0 || height <= 0) return false;
  gl.genFramebuffers(1, &framebuffer_);
  gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // No alpha asked for: RGB, so that the picture's alpha reads as 1, as a
  // window's without alpha does.
  colour_ = Renderbuffer((flags & 4) ? GL_RGBA8 : GL_RGB8, width, height, GL_COLOR_ATTACHMENT0);
  // Either depth or stencil alone gets the combined depth-and-stencil buffer, because both share
  // one attachment.
  if (flags & (8 | 16)) {
    depthStencil_ = Renderbuffer(GL_DEPTH24_STENCIL8, width, height, GL_DEPTH_STENCIL_ATTACHMENT);
  }
  gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  // An incomplete framebuffer goes through Stop, which rebinds the window's framebuffer and
  // deletes what was made, so the false return leaves the context as it was.
  if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Stop();
    return false;
  }
  // Set only on success; Show copies exactly this rectangle out of the picture.
  width_ = width;
  height_ = height;
  // It starts black, as a new window does.
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // The clear must cover the whole picture, so scissor and clear colour are set aside for it and
  // put back afterwards.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  return true;
}

void ScaledPicture::Stop() {
  const FramebufferCalls& gl = Calls();
  // Zero means nothing was made, so Stop on a stopped picture changes no binding.
  if (framebuffer_ == 0) return;
  gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  if (colour_) gl.deleteRenderbuffers(1, &colour_);
  if (depthStencil_) gl.deleteRenderbuffers(1, &depthStencil_);
  gl.deleteFramebuffers(1, &framebuffer_);
  framebuffer_ = colour_ = depthStencil_ = 0;
}

void ScaledPicture::Show(int drawableWidth, int drawableHeight) {
  if (!Running()) return;
  const FramebufferCalls& gl = Calls();
  // FitPicture's rectangle is in the window's top-down pixels.
  const PictureRect r = FitPicture(width_, height_, drawableWidth, drawableHeight);
  // The drawing layer's scissor and clear colour are left as they were.
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Opaque black over the whole window leaves the bars once the blit fills the middle.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The rectangle counts rows from the top, OpenGL from the bottom.
  const int bottom = drawableHeight - r.y - r.height;
  gl.blitFramebuffer(0, 0, width_, height_, r.x, bottom, r.x + r.width, bottom + r.height,
                     GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Show leaves the picture bound for reading and the window for drawing; binding both back to the
// picture lets the next frame draw into it again.
void ScaledPicture::Rebind() {
  if (Running()) Calls().bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace engine::host
