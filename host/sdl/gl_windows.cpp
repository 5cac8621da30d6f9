// OpenGL windows over SDL (see gl_windows.h).
#include "host/sdl/gl_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/error.h"
#include "host/picture_fit.h"
#include "host/sdl/desktop_scale.h"
#include "host/sdl/lost_display.h"

namespace engine::host {
namespace {

// Bits per pixel as a display mode list reports them: 32 for the usual
// 8-bit-per-channel formats with a padding byte.
int BitsPerPixel(Uint32 format) {
  const int bytes = SDL_BYTESPERPIXEL(format);
  return bytes >= 3 ? bytes * 8 : SDL_BITSPERPIXEL(format);
}

// Asks for exactly the buffers the graphics flags name, in a context of the
// kind asked for: compatibility (for immediate mode) or OpenGL ES 2.0.
void SetPixelFormat(int flags, GLApi api) {
  SDL_GL_ResetAttributes();
  if (api == GLApi::ES2) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 1);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 1);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (flags & 2) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, (flags & 4) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, (flags & 8) ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, (flags & 16) ? 1 : 0);
  const int accum = (flags & 32) ? 1 : 0;
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

// The modes of the first display. A driver that lists none (SDL's offscreen
// driver lists one empty mode) has exactly one: the desktop's.
std::vector<SDL_DisplayMode> ListModes() {
  std::vector<SDL_DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0 && m.format != 0)
      modes.push_back(m);
  }
  SDL_DisplayMode desktop{};
  if (modes.empty() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) modes.push_back(desktop);
  return modes;
}

// The display mode for a full screen: exactly width x height at `depth` bits,
// at `hertz` when asked and available, else at any rate. False when the
// display has no such mode.
bool FindMode(const WindowRequest& r, SDL_DisplayMode* found, bool* keptHertz) {
  const auto modes = ListModes();
  for (int pass = 0; pass < 2; ++pass) {
    const bool wantHertz = pass == 0 && r.hertz != 0;
    if (pass == 1 && r.hertz == 0) break;
    for (const SDL_DisplayMode& m : modes) {
      if (m.w != r.width || m.h != r.height || BitsPerPixel(m.format) != r.depth) continue;
      if (wantHertz && m.refresh_rate != r.hertz) continue;
      *found = m;
      *keptHertz = wantHertz;
      return true;
    }
  }
  return false;
}

// The desktop already shows this mode: full screen needs no mode change.
bool IsDesktopMode(const SDL_DisplayMode& mode) {
  SDL_DisplayMode desktop{};
  return SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w == mode.w &&
         desktop.h == mode.h && BitsPerPixel(desktop.format) == BitsPerPixel(mode.format) &&
         desktop.refresh_rate == mode.refresh_rate;
}

}  // namespace

GlWindows::GlWindows(const char* defaultVideoDriver) : defaultVideoDriver_(defaultVideoDriver) {}

GlWindows::~GlWindows() {
  while (!windows_.empty()) Close(windows_.back().get());
  // Video and the GL library stay up for the life of the process: unloading
  // the GL driver leaves its allocations behind, and a later host would only
  // load it again.
}

void KeepDBusAway() { ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0); }

bool GlWindows::StartVideo(std::string* error) {
  if (video_) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return video_ = true;
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (defaultVideoDriver_ && (!chosen || !*chosen))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, defaultVideoDriver_);
  // With nothing to show a window on, SDL would quietly fall back to its
  // offscreen driver and the program would run unseen; those drivers are
  // only used when asked for by name.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  std::string displays;  // the window systems named, for the error message
  if (!defaultVideoDriver_ && !set("SDL_VIDEODRIVER")) {
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
      if (error) *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    // Only the window systems named: when the display cannot be reached (a
    // server that is gone or restarting), SDL would otherwise go on to its
    // offscreen driver as well.
    std::string drivers;
    constexpr std::pair<const char*, const char*> kSystems[] = {{"DISPLAY", "x11"},
                                                                {"WAYLAND_DISPLAY", "wayland"}};
    for (const auto& [variable, driver] : kSystems) {
      if (!set(variable)) continue;
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about
      // operator+ on a temporary string here in optimised builds.
      if (!drivers.empty()) drivers += ',';
      drivers += driver;
      if (!displays.empty()) displays += ", ";
      displays.append(variable).append("=").append(std::getenv(variable));
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  KeepDBusAway();
  // The hosts handle Ctrl+C themselves, and full screen follows the focus
  // under our control (FocusLost / FocusGained).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) {
      *error = displays.empty() ? SDL_GetError()
                                : "cannot reach the display (" + displays + "): " + SDL_GetError();
    }
    return false;
  }
  WatchForLostDisplay();
  // Keep the GL library loaded for good as well: otherwise SDL unloads it with
  // the last GL window, and loading it again costs a new driver start-up.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  video_ = true;
  return true;
}

bool GlWindows::OffersGLApi(GLApi api) {
  const int index = api == GLApi::ES2 ? 1 : 0;
  if (offered_[index] != Offer::Unknown) return offered_[index] == Offer::Yes;
  std::string ignored;
  if (!StartVideo(&ignored)) return true;  // the open will say what is wrong
  // The one sure answer is a context: a hidden 1x1 window with one, made and
  // dropped again (a few milliseconds; the driver it loads stays loaded for
  // the real window).
  SetPixelFormat(0, api);
  bool made = false;
  if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
      made = true;
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
  }
  // Making a context made it current: put back ours.
  SDL_GL_MakeCurrent(current_ ? current_->sdl : nullptr, current_ ? current_->gl : nullptr);
  offered_[index] = made ? Offer::Yes : Offer::No;
  return made;
}

Window* GlWindows::Open(const WindowRequest& request, std::string* error) {
  if (!StartVideo(error)) return nullptr;
  auto window = std::make_unique<Window>();
  window->fullScreen = request.depth != 0;
  window->flags = request.flags;
  bool keptHertz = false;
  if (window->fullScreen && !FindMode(request, &window->mode, &keptHertz)) {
    throw RuntimeError("GLGraphicsDriver failed to set display mode");
  }
  window->wantedSwapInterval = keptHertz ? 1 : 0;

  int x = SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), y = SDL_WINDOWPOS_UNDEFINED_DISPLAY(0);
  if (!window->fullScreen) {
    // Centred: the client area's top-left corner at half the desktop minus
    // half the window, each half truncated.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      x = desktop.w / 2 - request.width / 2;
      y = desktop.h / 2 - request.height / 2;
    }
  }
  SetPixelFormat(request.flags, request.api);
  // Not resizable: SDL then fixes the size for the window manager (minimum =
  // maximum), which leaves only the close and minimise controls. High DPI:
  // on a scaled Wayland output the drawable has the output's pixels, and the
  // picture is scaled up into it (below) rather than by the compositor.
  window->sdl = SDL_CreateWindow(request.title.c_str(), x, y, request.width, request.height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->sdl) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  window->gl = SDL_GL_CreateContext(window->sdl);
  if (!window->gl) {
    if (error) *error = SDL_GetError();
    SDL_DestroyWindow(window->sdl);
    return nullptr;
  }
  window->id = SDL_GetWindowID(window->sdl);
  SDL_GetWindowSize(window->sdl, &window->width, &window->height);
  if (!window->fullScreen) ScaleForDesktop(window.get());
  // Creating a context makes it current; the display layer decides that.
  SDL_GL_MakeCurrent(current_ ? current_->sdl : nullptr, current_ ? current_->gl : nullptr);

  WatchWaylandConnection(window->sdl);
  Window* result = window.get();
  windows_.push_back(std::move(window));
  SDL_ShowWindow(result->sdl);
  if (result->fullScreen) {
    SDL_SetWindowDisplayMode(result->sdl, &result->mode);
    if (!EnterFullScreen(result)) {
      Close(result);
      throw RuntimeError("GLGraphicsDriver failed to set display mode");
    }
  }
  return result;
}

bool GlWindows::EnterFullScreen(Window* window) {
  const Uint32 flag =
      IsDesktopMode(window->mode) ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
  if (SDL_SetWindowFullscreen(window->sdl, flag) != 0) return false;
  window->ownsDisplayMode = true;
  if (current_ == window) SDL_GL_SetSwapInterval(window->wantedSwapInterval);
  return true;
}

void GlWindows::FocusLost(Window* window) {
  if (!window || !window->fullScreen || !window->ownsDisplayMode) return;
  SDL_SetWindowFullscreen(window->sdl, 0);
  SDL_MinimizeWindow(window->sdl);
  if (current_ == window) SDL_GL_SetSwapInterval(0);
  window->ownsDisplayMode = false;
}

bool GlWindows::FocusGained(Window* window) {
  if (!window || !window->fullScreen || window->ownsDisplayMode) return true;
  return EnterFullScreen(window);
}

void GlWindows::Close(Window* window) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const auto& w) { return w.get() == window; });
  if (it == windows_.end()) return;
  if (current_ == window) MakeCurrent(nullptr);
  if (window->ownsDisplayMode) SDL_SetWindowFullscreen(window->sdl, 0);
  SDL_GL_DeleteContext(window->gl);
  SDL_DestroyWindow(window->sdl);
  windows_.erase(it);
}

void GlWindows::ClientSize(Window* window, int* width, int* height) {
  *width = window ? window->width : 0;
  *height = window ? window->height : 0;
}

void GlWindows::MakeCurrent(Window* window) {
  if (window == current_) return;
  if (window) {
    SDL_GL_MakeCurrent(window->sdl, window->gl);
  } else if (video_) {
    SDL_GL_MakeCurrent(nullptr, nullptr);
  }
  current_ = window;
}

void GlWindows::SetSwapInterval(int interval) {
  // Not every driver can (Xvfb has no vertical sync); then it stays as it is.
  if (current_) SDL_GL_SetSwapInterval(interval);
}

void GlWindows::SwapBuffers(Window* window) {
  if (!window) return;
  const bool scaled = window->picture.Running() && window == current_;
  if (scaled) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    window->picture.Show(width, height);
  }
  SDL_GL_SwapWindow(window->sdl);
  if (scaled) window->picture.Rebind();
  if (window == current_) UpdatePicture(window);
}

bool GlWindows::SetFullScreenView(Window* window, bool on) {
  if (!window || window->fullScreen) return false;
  window->viewWanted = on;
  return true;
}

// A window on a desktop that scales windows opens larger by that factor (its
// client size, and so the picture, stays as asked), centred again.
void GlWindows::ScaleForDesktop(Window* window) {
  const double scale = DesktopScale(window->sdl, window->width, window->height);
  if (scale <= 1) return;
  const int width = static_cast<int>(std::lround(window->width * scale));
  const int height = static_cast<int>(std::lround(window->height * scale));
  SDL_SetWindowSize(window->sdl, width, height);
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    SDL_SetWindowPosition(window->sdl, desktop.w / 2 - width / 2, desktop.h / 2 - height / 2);
  }
  UpdatePicture(window);
}

// Between two frames, with the window's context current: the full-screen
// view on or off as asked (the window fills the desktop without a mode
// change), and the picture drawn apart and scaled whenever the window has
// other pixels than the picture (the view, a scaled desktop), drawn straight
// into the window otherwise.
void GlWindows::UpdatePicture(Window* window) {
  if (window->viewWanted && !window->picture.Start(window->width, window->height, window->flags)) {
    window->viewWanted = false;
  }
  if (window->viewWanted != window->viewShown) {
    const Uint32 flag = window->viewWanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (SDL_SetWindowFullscreen(window->sdl, flag) == 0) {
      window->viewShown = window->viewWanted;
    } else {
      window->viewWanted = window->viewShown;
    }
  }
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window->sdl, &width, &height);
  if (window->viewShown || width != window->width || height != window->height) {
    window->picture.Start(window->width, window->height, window->flags);
  } else {
    window->picture.Stop();
  }
}

void GlWindows::WindowToPicture(const Window* window, int* x, int* y) const {
  if (!window || !window->picture.Running()) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl, &width, &height);
  AreaToPicture(FitPicture(window->width, window->height, width, height), window->width,
                window->height, x, y);
}

void GlWindows::PictureToWindow(const Window* window, int* x, int* y) const {
  if (!window || !window->picture.Running()) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl, &width, &height);
  PictureToArea(FitPicture(window->width, window->height, width, height), window->width,
                window->height, x, y);
}

std::vector<DisplayMode> GlWindows::DisplayModes() {
  std::vector<DisplayMode> modes;
  if (!StartVideo(nullptr)) return modes;
  for (const SDL_DisplayMode& m : ListModes()) {
    const int bits = BitsPerPixel(m.format);
    if (bits < 16) continue;
    modes.push_back({m.w, m.h, bits, m.refresh_rate});
    if (modes.size() == 1024) break;
  }
  return modes;
}

void GlWindows::MoveMouse(int x, int y) {
  if (!video_) return;
  SDL_Window* focus = SDL_GetKeyboardFocus();
  if (Window* window = focus ? Find(SDL_GetWindowID(focus)) : nullptr) {
    PictureToWindow(window, &x, &y);
    SDL_WarpMouseInWindow(focus, x, y);
  } else {
    SDL_WarpMouseGlobal(x, y);
  }
}

Window* GlWindows::Find(Uint32 sdlId) const {
  for (const auto& w : windows_) {
    if (w->id == sdlId) return w.get();
  }
  return nullptr;
}

void GlWindows::EndIfDisplayLost() const { EndIfWaylandConnectionBroken(); }

Window* GlWindows::Newest() const { return windows_.empty() ? nullptr : windows_.back().get(); }

}  // namespace engine::host
