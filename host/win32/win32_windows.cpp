// The Windows host's OpenGL windows (see win32_windows.h).
#include "host/win32/win32_windows.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/error.h"
#include "host/picture_fit.h"
#include "host/win32/win32_messages.h"

namespace engine::host {
namespace {

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
static_assert(sizeof(DEVMODEA) == 156);

constexpr char ShownClassA[] = "Ombrix GLGraphics";
constexpr wchar_t ShownClassW[] = L"Ombrix GLGraphics";
constexpr UINT ShownClassStyle = 0x23;  // CS_VREDRAW | CS_HREDRAW | CS_OWNDC
constexpr char HiddenClass[] = "ClimberVirtualWindow";

// The shown windows whose procedure answers the class's messages. There is
// one message queue per thread and one window procedure per class, so there
// is one such set per process: the Windows host's.
Win32Windows* shownWindows = nullptr;

Window* Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return nullptr;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// Gives the window's device context the pixel format that matches the
// display flags best (2 double buffer, 4 alpha, 8 depth, 16 stencil,
// 32 accumulation: each asked for by at least one bit); false when none does.
bool SetPixelFormatForFlags(HDC dc, int flags) {
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (flags & 2) format.dwFlags |= PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 1;
  format.cAlphaBits = (flags & 4) ? 1 : 0;
  format.cDepthBits = (flags & 8) ? 1 : 0;
  format.cStencilBits = (flags & 16) ? 1 : 0;
  format.cAccumBits = (flags & 32) ? 1 : 0;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(dc, &format);
  if (chosen == 0) return false;
  SetPixelFormat(dc, chosen, &format);
  return true;
}

void SetSwapIntervalNow(int interval) {
  // Looked up at each use: the entry point belongs to the current context.
  using SwapIntervalProc = BOOL(WINAPI*)(int);
  auto proc = reinterpret_cast<SwapIntervalProc>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  if (proc) proc(interval);
}

// Where the picture is in the window's client area while it is shown scaled.
PictureRect ShownPicture(const Window* window) {
  RECT client{};
  GetClientRect(window->hwnd, &client);
  return FitPicture(window->width, window->height, client.right, client.bottom);
}

// A point of the client area in the picture's pixels.
void ToPicture(const Window* window, int* x, int* y) {
  if (window->picture.Running()) {
    AreaToPicture(ShownPicture(window), window->width, window->height, x, y);
  }
}

}  // namespace

void* WglLookup(const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }

Win32Windows::Win32Windows(bool wide, CallbackGuard* guard,
                           std::function<void(const Message&)> deliver)
    : hidden_(false), wide_(wide), guard_(guard), deliver_(std::move(deliver)) {
  shownWindows = this;
}

Win32Windows::Win32Windows(HiddenTag) : hidden_(true), wide_(false), guard_(nullptr) {}

Win32Windows Win32Windows::Hidden() { return Win32Windows(HiddenTag{}); }

Win32Windows::~Win32Windows() {
  CloseAll();
  if (shownWindows == this) shownWindows = nullptr;
}

// --- the window class and its procedure ------------------------------------

void Win32Windows::RegisterShownClass() {
  if (classRegistered_) return;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  ATOM atom = 0;
  if (wide_) {
    WNDCLASSW windowClass{};
    windowClass.style = ShownClassStyle;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = ShownClassW;
    atom = RegisterClassW(&windowClass);
  } else {
    WNDCLASSA windowClass{};
    windowClass.style = ShownClassStyle;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = ShownClassA;
    atom = RegisterClassA(&windowClass);
  }
  // Without its window class the program cannot show anything: it ends,
  // with its exit handlers run, and reports failure.
  if (!atom && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) throw ProgramEnd{-1};
  classRegistered_ = true;
}

// Hidden windows answer nothing themselves: the default procedure does.
void Win32Windows::RegisterHiddenClass() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  if (GetClassInfoA(instance, HiddenClass, &windowClass)) return;
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = HiddenClass;
  RegisterClassA(&windowClass);
}

LRESULT CALLBACK Win32Windows::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Windows* windows = shownWindows;
  Window* window = windows ? windows->Find(hwnd) : nullptr;
  // Not one of ours (yet: a window gets messages while it is being created).
  if (!window) {
    return windows ? windows->DefaultProcedure(hwnd, msg, wParam, lParam)
                   : DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  return windows->Answer(hwnd, window, msg, wParam, lParam);
}

LRESULT Win32Windows::DefaultProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
  return wide_ ? DefWindowProcW(hwnd, msg, wParam, lParam)
               : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The display layer hears of the message first; the window's answer follows.
// The handler may close the window, so what comes after it goes by `hwnd`.
LRESULT Win32Windows::Answer(HWND hwnd, Window* window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Report(window, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      ValidateRect(hwnd, nullptr);  // frames are drawn by the program, not on request
      return 0;
    case WM_CLOSE: return 0;  // the request went to the program; the window stays
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) break;  // Alt+F4 becomes WM_CLOSE
      return 0;                    // no system menu from Alt or F10
    case WM_SYSCOMMAND: {
      const WPARAM command = wParam & 0xFFF0;
      if (command == SC_SCREENSAVE || command == SC_MONITORPOWER) return 1;
      break;
    }
    case WM_SETFOCUS: guard_->Run([&] { SwitchDisplayMode(window); }); return 0;
    case WM_KILLFOCUS:
    case WM_DESTROY: guard_->Run([&] { RestoreDisplayMode(hwnd); }); return 0;
    default: break;
  }
  return DefaultProcedure(hwnd, msg, wParam, lParam);
}

// Hands the message over to the display layer, if it is one it gets, with
// its point in the picture's pixels.
void Win32Windows::Report(Window* window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Message message;
  if (!ToHostMessage(window->hwnd, msg, wParam, lParam, &message)) return;
  message.window = window;
  FollowPointer(window->hwnd, msg);
  ToPicture(window, &message.x, &message.y);
  guard_->Run([&] { deliver_(message); });
}

Window* Win32Windows::Find(HWND hwnd) const {
  for (const auto& window : windows_) {
    if (window->hwnd == hwnd) return window.get();
  }
  return nullptr;
}

// --- opening and closing ------------------------------------------------------

// A shown window is centred on the desktop with a frame around the client
// size asked for, or a pop-up of that size for a full screen; a hidden one is
// a pop-up at the desktop's corner.
HWND Win32Windows::Create(const WindowRequest& request, Window::Kind kind) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (kind == Window::Kind::Hidden) {
    return CreateWindowExA(WS_EX_TOOLWINDOW, HiddenClass, request.title.c_str(), WS_POPUP, 0, 0,
                           request.width, request.height, nullptr, nullptr, instance, nullptr);
  }
  RECT rect{0, 0, request.width, request.height};
  DWORD style = WS_POPUP;
  if (kind == Window::Kind::Framed) {
    style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    rect.left = desktop.right / 2 - request.width / 2;
    rect.top = desktop.bottom / 2 - request.height / 2;
    rect.right = rect.left + request.width;
    rect.bottom = rect.top + request.height;
  }
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  return wide_ ? CreateWindowExW(0, ShownClassW, Widen(request.title).c_str(), style, rect.left,
                                 rect.top, width, height, nullptr, nullptr, instance, nullptr)
               : CreateWindowExA(0, ShownClassA, request.title.c_str(), style, rect.left, rect.top,
                                 width, height, nullptr, nullptr, instance, nullptr);
}

Window* Win32Windows::Open(const WindowRequest& request, std::string* error) {
  if (request.api != GLApi::Compatibility) {
    return Fail(error, "only OpenGL compatibility contexts are made here");
  }
  Window::Kind kind = request.depth == 0 ? Window::Kind::Framed : Window::Kind::FullScreen;
  if (hidden_) {
    if (request.width <= 0 || request.height <= 0) return Fail(error, "the window needs a size");
    kind = Window::Kind::Hidden;
    RegisterHiddenClass();
  } else {
    RegisterShownClass();
  }
  HWND hwnd = Create(request, kind);
  if (!hwnd) return Fail(error, "could not create the window");

  RECT client{};
  GetClientRect(hwnd, &client);

  HDC dc = GetDC(hwnd);
  if (!SetPixelFormatForFlags(dc, request.flags)) {
    DestroyWindow(hwnd);
    return Fail(error, "no pixel format matches the display's flags");
  }
  HGLRC gl = wglCreateContext(dc);
  if (!gl) {
    DestroyWindow(hwnd);
    return Fail(error, "could not create an OpenGL context");
  }

  auto made = std::make_unique<Window>();
  made->kind = kind;
  made->hwnd = hwnd;
  made->dc = dc;
  made->gl = gl;
  made->width = client.right - client.left;
  made->height = client.bottom - client.top;
  made->depth = request.depth;
  made->hertz = request.hertz;
  made->flags = request.flags;
  Window* window = made.get();
  windows_.push_back(std::move(made));
  if (hidden_) return window;

  // Showing a full screen gives it the focus, which sets its display mode.
  opening_ = window;
  ShowWindow(hwnd, SW_SHOW);
  opening_ = nullptr;
  if (window->modeFailed || guard_->Pending()) {
    std::exception_ptr failure = guard_->Take();
    Close(window);
    guard_->Take();  // what closing met goes with the window
    if (failure) std::rethrow_exception(failure);
    throw RuntimeError("GLGraphicsDriver failed to set display mode");
  }
  return window;
}

void Win32Windows::Close(Window* window) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [&](const auto& open) { return open.get() == window; });
  if (found == windows_.end()) return;
  if (current_ == window) MakeCurrent(nullptr);
  wglDeleteContext(window->gl);
  // Both classes give each window a device context of its own (CS_OWNDC),
  // which goes with the window; the hidden ones hand theirs back first.
  if (window->kind == Window::Kind::Hidden) ReleaseDC(window->hwnd, window->dc);
  // The procedure still knows the window while it is destroyed, so a
  // changed display mode is given back.
  DestroyWindow(window->hwnd);
  std::erase_if(windows_, [&](const auto& open) { return open.get() == window; });
}

void Win32Windows::CloseAll() {
  while (!windows_.empty()) Close(windows_.back().get());
}

void Win32Windows::ClientSize(Window* window, int* width, int* height) const {
  *width = window ? window->width : 0;
  *height = window ? window->height : 0;
}

// --- drawing ------------------------------------------------------------------

void Win32Windows::MakeCurrent(Window* window) {
  if (window == current_) return;
  if (window)
    wglMakeCurrent(window->dc, window->gl);
  else
    wglMakeCurrent(nullptr, nullptr);
  current_ = window;
}

void Win32Windows::SetSwapInterval(int interval) { SetSwapIntervalNow(interval); }

void Win32Windows::SwapBuffers(Window* window) {
  if (!window) return;
  const bool scaled = window->picture.Running() && window == current_;
  if (scaled) {
    RECT client{};
    GetClientRect(window->hwnd, &client);
    window->picture.Show(client.right, client.bottom);
  }
  ::SwapBuffers(window->dc);
  if (scaled) window->picture.Rebind();
  // A hidden window has no view and is never resized.
  if (window == current_ && window->kind != Window::Kind::Hidden) UpdatePicture(window);
}

bool Win32Windows::SetFullScreenView(Window* window, bool on) {
  if (!window || window->kind != Window::Kind::Framed) return false;
  window->viewWanted = on;
  return true;
}

// Between two frames, with the window's context current: the framed window
// becomes a borderless one over its whole monitor (no mode change), or
// comes back as it was; the picture is drawn apart and scaled while the
// client area is not the picture's size.
void Win32Windows::UpdatePicture(Window* w) {
  if (w->viewWanted && !w->picture.Start(w->width, w->height, w->flags)) w->viewWanted = false;
  if (w->viewWanted != w->viewShown) {
    if (w->viewWanted) {
      w->framedStyle = GetWindowLongPtrA(w->hwnd, GWL_STYLE);
      GetWindowRect(w->hwnd, &w->framedRect);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoA(MonitorFromWindow(w->hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
      const RECT& r = monitor.rcMonitor;
      SetWindowLongPtrA(w->hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
      SetWindowPos(w->hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
      SetWindowLongPtrA(w->hwnd, GWL_STYLE, w->framedStyle);
      const RECT& r = w->framedRect;
      SetWindowPos(w->hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOZORDER);
    }
    w->viewShown = w->viewWanted;
    guard_->Rethrow();  // what the window procedure met meanwhile
  }
  RECT client{};
  GetClientRect(w->hwnd, &client);
  if (client.right <= 0 || client.bottom <= 0) return;  // minimised: as it was
  if (w->viewShown || client.right != w->width || client.bottom != w->height) {
    w->picture.Start(w->width, w->height, w->flags);
  } else {
    w->picture.Stop();
  }
}

// --- the display mode -----------------------------------------------------------

// A full-screen window takes its display mode when it gets the focus.
void Win32Windows::SwitchDisplayMode(Window* window) {
  if (window->kind != Window::Kind::FullScreen || modeOwner_ == window->hwnd) return;
  DEVMODEA mode{};
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmPelsWidth = static_cast<DWORD>(window->width);
  mode.dmPelsHeight = static_cast<DWORD>(window->height);
  mode.dmBitsPerPel = static_cast<DWORD>(window->depth);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  int interval = 0;
  if (window->hertz != 0) {
    mode.dmDisplayFrequency = static_cast<DWORD>(window->hertz);
    mode.dmFields |= DM_DISPLAYFREQUENCY;
    interval = 1;
  }
  if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) {
    modeOwner_ = window->hwnd;
  } else if (mode.dmFields & DM_DISPLAYFREQUENCY) {
    // Any refresh rate will do rather than none.
    mode.dmFields &= ~static_cast<DWORD>(DM_DISPLAYFREQUENCY);
    mode.dmDisplayFrequency = 0;
    if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) {
      modeOwner_ = window->hwnd;
      interval = 0;
    }
  }
  if (modeOwner_ == window->hwnd) {
    SetSwapIntervalNow(interval);
  } else if (opening_ == window) {
    window->modeFailed = true;  // Open reports it
  } else {
    Message lost;
    lost.kind = MessageKind::DisplayModeLost;
    lost.window = window;
    guard_->Run([&] { deliver_(lost); });
  }
}

// The desktop gets its own mode back when the owner loses the focus or goes.
void Win32Windows::RestoreDisplayMode(HWND hwnd) {
  if (modeOwner_ != hwnd) return;
  ChangeDisplaySettingsA(nullptr, CDS_FULLSCREEN);
  ShowWindow(hwnd, SW_MINIMIZE);
  SetSwapIntervalNow(0);
  modeOwner_ = nullptr;
}

// --- the desktop ------------------------------------------------------------------

std::vector<DisplayMode> Win32Windows::DisplayModes() const {
  std::vector<DisplayMode> modes;
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  for (DWORD index = 0; modes.size() < 1024 && EnumDisplaySettingsA(nullptr, index, &mode);
       ++index) {
    if (mode.dmBitsPerPel < 16) continue;
    modes.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                     static_cast<int>(mode.dmBitsPerPel),
                     static_cast<int>(mode.dmDisplayFrequency)});
  }
  return modes;
}

void Win32Windows::MoveMouse(int x, int y) const {
  POINT point{x, y};
  if (HWND active = GetActiveWindow()) {
    const Window* window = Find(active);
    if (window && window->picture.Running()) {
      PictureToArea(ShownPicture(window), window->width, window->height, &x, &y);
      point = {x, y};
    }
    ClientToScreen(active, &point);
  }
  SetCursorPos(point.x, point.y);
}

void Win32Windows::DropQueuedMessages() {
  MSG message;
  for (const auto& window : windows_) {
    while (PeekMessageA(&message, window->hwnd, 0, 0, PM_REMOVE)) {}
  }
}

}  // namespace engine::host
