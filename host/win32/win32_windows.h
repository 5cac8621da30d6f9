// The Windows host's OpenGL windows: the window class (wide or ANSI) and its
// procedure, creation with the pixel format the graphics flags ask for, the
// WGL context, the make-current cache, swap and the swap interval, the
// full-screen display mode following the focus, and the full-screen view of
// a framed window. The virtual host's hidden windows are made here too
// (virtual_windows_win32.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/gl/scaled_picture.h"
#include "host/host.h"
#include "host/win32/callback_guard.h"
#include "host/win32/win32_api.h"

namespace engine::host {

// An OpenGL entry point of the current WGL context, or null.
void* WglLookup(const char* name);

struct Window {
  enum class Kind {
    Framed,      // a caption, the system menu and a minimise box; fixed size
    FullScreen,  // a pop-up with a display mode of its own
    Hidden,      // a pop-up never shown (the virtual host's)
  };
  Kind kind = Kind::Framed;
  HWND hwnd = nullptr;
  HDC dc = nullptr;
  HGLRC gl = nullptr;
  int width = 0, height = 0;  // the client size, read back after creation
  int depth = 0, hertz = 0;   // the full screen's display mode
  int flags = 0;              // the graphics flags it was opened with
  bool modeFailed = false;    // the display mode could not be set while opening
  // The full-screen view of a framed window: asked for, and shown (from the
  // swap after the request on); the frame's style and place to come back to.
  bool viewWanted = false, viewShown = false;
  LONG_PTR framedStyle = 0;
  RECT framedRect{};
  // Running while the window's pixels are not the picture's (the view).
  ScaledPicture picture{WglLookup};
};

class Win32Windows {
public:
  // The Windows host's windows, shown, in a class of their own whose
  // procedure answers their messages. `wide`: the class, the windows and the
  // default procedure use the wide-character interface. What the procedure
  // does runs under `guard`; the messages the display layer gets go to
  // `deliver`.
  Win32Windows(bool wide, CallbackGuard* guard, std::function<void(const Message&)> deliver);
  // The virtual host's windows: pop-ups that are never shown and stay off
  // the taskbar, with the same pixel format and contexts, in an ANSI class
  // of their own with the default procedure: nothing the window system sends
  // them reaches the program, and their display mode never changes.
  static Win32Windows Hidden();
  ~Win32Windows();
  Win32Windows(const Win32Windows&) = delete;
  Win32Windows& operator=(const Win32Windows&) = delete;

  // WGL gives the compatibility context; the OpenGL ES 2.0 drawing driver is
  // not offered on Windows.
  bool OffersGLApi(GLApi api) const { return api == GLApi::Compatibility; }
  // A full screen that cannot take its display mode throws the display-mode
  // error instead of opening.
  Window* Open(const WindowRequest& request, std::string* error);
  void Close(Window* window);  // also gives a changed display mode back
  void CloseAll();
  void ClientSize(Window* window, int* width, int* height) const;
  void MakeCurrent(Window* window);
  void SetSwapInterval(int interval);
  void SwapBuffers(Window* window);
  // The desktop's display modes of 16 bits or more, as the system lists them.
  std::vector<DisplayMode> DisplayModes() const;
  // The pointer to a point of the active window's picture (of the screen
  // when none of ours is active).
  void MoveMouse(int x, int y) const;
  // The full-screen view (Host::SetFullScreenView): framed windows only.
  bool SetFullScreenView(Window* window, bool on);
  bool FullScreenView(const Window* window) const { return window && window->viewWanted; }

  // The most recently opened window that is still open, or null.
  Window* Newest() const { return windows_.empty() ? nullptr : windows_.back().get(); }
  int Count() const { return static_cast<int>(windows_.size()); }
  // Takes every message queued for the windows out of the queue, unseen.
  void DropQueuedMessages();

private:
  struct HiddenTag {};
  explicit Win32Windows(HiddenTag);
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Answer(HWND hwnd, Window* window, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const;
  void Report(Window* window, UINT msg, WPARAM wParam, LPARAM lParam);
  void RegisterShownClass();
  void RegisterHiddenClass();
  HWND Create(const WindowRequest& request, Window::Kind kind);
  Window* Find(HWND hwnd) const;
  void SwitchDisplayMode(Window* window);
  void RestoreDisplayMode(HWND hwnd);
  void UpdatePicture(Window* window);

  const bool hidden_;
  const bool wide_;
  CallbackGuard* const guard_;
  const std::function<void(const Message&)> deliver_;
  bool classRegistered_ = false;
  std::vector<std::unique_ptr<Window>> windows_;  // oldest first
  Window* current_ = nullptr;                     // made current with wglMakeCurrent
  HWND modeOwner_ = nullptr;                      // the window that changed the display mode
  Window* opening_ = nullptr;                     // the window being shown by Open
};

}  // namespace engine::host
