// OpenGL windows over SDL: window creation with the pixel format the graphics
// flags ask for, the compatibility or ES 2.0 context, the full-screen display mode, swap
// and the swap interval. Shared by the SDL host and the virtual host.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host/gl/scaled_picture.h"
#include "host/host.h"

namespace engine::host {

// SDL opens D-Bus connections when it starts. Outside a desktop session there
// is no session bus, and D-Bus would try to start one through the X server
// (and leave a buffer behind when that fails); a game has no use for it. Call
// before starting any SDL subsystem; an address the user set is kept.
void KeepDBusAway();

struct Window {
  SDL_Window* sdl = nullptr;
  SDL_GLContext gl = nullptr;
  Uint32 id = 0;              // SDL's window id, to route events
  int width = 0, height = 0;  // client size read back after creation
  bool fullScreen = false;
  bool ownsDisplayMode = false;  // the display shows this window's mode now
  SDL_DisplayMode mode{};        // the full-screen mode
  int wantedSwapInterval = 0;    // 1 when the mode kept the asked refresh rate
  int flags = 0;                 // the graphics flags it was opened with
  // The full-screen view of a framed window: asked for, and shown (from the
  // swap after the request on, so that no frame is shown half drawn).
  bool viewWanted = false;
  bool viewShown = false;
  // Running while the window's pixels are not the picture's: in the view,
  // or on a desktop that scales windows.
  ScaledPicture picture{SDL_GL_GetProcAddress};
};

class GlWindows {
public:
  // `defaultVideoDriver`: the SDL video driver used when SDL_VIDEODRIVER is not
  // set (null: SDL's own choice).
  explicit GlWindows(const char* defaultVideoDriver);
  ~GlWindows();
  GlWindows(const GlWindows&) = delete;
  GlWindows& operator=(const GlWindows&) = delete;

  // Whether a context of this kind can be made here; asked once per kind, by
  // making one. True when video cannot start (the open then says why).
  bool OffersGLApi(GLApi api);
  Window* Open(const WindowRequest& request, std::string* error);
  void Close(Window* window);
  void ClientSize(Window* window, int* width, int* height);
  void MakeCurrent(Window* window);
  void SetSwapInterval(int interval);
  void SwapBuffers(Window* window);
  std::vector<DisplayMode> DisplayModes();
  void MoveMouse(int x, int y);
  // The full-screen view (Host::SetFullScreenView): false for a window opened
  // full screen, which has its own display mode.
  bool SetFullScreenView(Window* window, bool on);
  bool FullScreenView(Window* window) const { return window && window->viewWanted; }
  // A point in the window (as its events give it) in the picture's
  // coordinates, and back; unchanged while the picture is not scaled.
  void WindowToPicture(const Window* window, int* x, int* y) const;
  void PictureToWindow(const Window* window, int* x, int* y) const;

  // Ends the process with one line on standard error when the connection to
  // a Wayland display is broken; otherwise does nothing. Called before each
  // pump and for SDL_QUIT. An X display that goes away ends the process by
  // itself, through Xlib's error handlers.
  void EndIfDisplayLost() const;

  // Our window with this SDL window id, or null.
  Window* Find(Uint32 sdlId) const;
  // The most recently opened window that is still open, or null.
  Window* Newest() const;
  bool VideoStarted() const { return video_; }
  int Count() const { return int(windows_.size()); }

  // Full screen follows the focus: the desktop mode comes back (and the window
  // is minimised) when it goes, the window's mode when it returns. FocusGained
  // returns false when the mode cannot be set again.
  void FocusLost(Window* window);
  bool FocusGained(Window* window);

private:
  bool StartVideo(std::string* error);
  bool EnterFullScreen(Window* window);
  void ScaleForDesktop(Window* window);
  void UpdatePicture(Window* window);

  enum class Offer { Unknown, Yes, No };
  const char* defaultVideoDriver_;
  Offer offered_[2] = {Offer::Unknown, Offer::Unknown};  // compatibility, ES 2.0
  bool video_ = false;
  std::vector<std::unique_ptr<Window>> windows_;  // oldest first
  Window* current_ = nullptr;
};

}  // namespace engine::host
