// A window's picture drawn at its own size into a framebuffer object and
// shown scaled: in a full-screen view, or on a desktop that scales windows.
// While it runs, the framebuffer object stands bound in place of the
// window's own, so the drawing layer draws and reads the picture as ever; at
// each swap the picture is copied into the window's framebuffer at the place
// FitPicture gives, nearest pixel, with black bars around it. Shared by the
// hosts whose windows have OpenGL contexts of their own (SDL, Win32).
#pragma once

namespace engine::host {

// An OpenGL entry point of the current context by its name, or null
// (SDL_GL_GetProcAddress, wglGetProcAddress).
using GLProcLookup = void* (*)(const char* name);

class ScaledPicture {
public:
  explicit ScaledPicture(GLProcLookup lookup) : lookup_(lookup) {}
  ScaledPicture(const ScaledPicture&) = delete;
  ScaledPicture& operator=(const ScaledPicture&) = delete;

  // Makes the framebuffer for a picture of this size with the buffers the
  // graphics flags name (4 alpha, 8 depth, 16 stencil), and binds it. The
  // window's context must be current. False, with nothing changed, when the
  // context has no framebuffer objects or blits.
  bool Start(int width, int height, int flags);
  // Binds the window's own framebuffer again and deletes the picture's.
  // The context must be current.
  void Stop();
  bool Running() const { return framebuffer_ != 0; }

  // Copies the picture into the window's framebuffer of this size (in
  // pixels), before the swap; Rebind after the swap.
  void Show(int drawableWidth, int drawableHeight);
  void Rebind();

  struct Calls;  // the entry points, looked up at the first Start

private:
  GLProcLookup lookup_;
  const Calls* calls_ = nullptr;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0, depthStencil_ = 0;  // renderbuffers
  int width_ = 0, height_ = 0;
};

}  // namespace engine::host
