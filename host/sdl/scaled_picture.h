// A window's picture drawn at its own size into a framebuffer object and
// shown scaled: in a full-screen view, or on a desktop that scales windows.
// While it runs, the framebuffer object stands bound in place of the
// window's own, so the drawing layer draws and reads the picture as ever; at
// each swap the picture is copied into the window's framebuffer at the place
// FitPicture gives, nearest pixel, with black bars around it.
#pragma once

#include <SDL_opengl.h>

namespace engine::host {

class ScaledPicture {
public:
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

private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0, depthStencil_ = 0;  // renderbuffers
  int width_ = 0, height_ = 0;
};

}  // namespace engine::host
