// The native Windows host: the display window (class, procedure, pixel format,
// WGL context, swap, full-screen display mode), the main thread's message pump
// with posted calls delivered by a message hook, the multimedia timer, the
// millisecond clock and sleep.
//
// Window procedures and hooks are called back by the system from inside
// PeekMessage, DispatchMessage, ShowWindow or DestroyWindow. No exception may
// unwind through those system frames, so the callbacks catch what the display
// layer throws, keep the first error, and the call that entered the system
// rethrows it once the system has returned.
#include "host/win32/win32_host.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <vector>

#include "base/error.h"
#include "host/gl/scaled_picture.h"
#include "host/pc_keyboard.h"
#include "host/picture_fit.h"
#include "host/process.h"
#include "host/stop_signals.h"
#include "host/win32/desktop_win32.h"
#include "host/win32/wave_out.h"
#include "host/win32/wgl_windows.h"
#include "host/win32/win32_api.h"
#include "host/win32/xinput_pads.h"

namespace engine::host {
namespace {

// A call posted to the main thread: lParam holds a heap std::function that
// the message hook runs and frees.
constexpr UINT PostedCallMessage = 0x7001;

// The wake mask of the blocking wait: keys, mouse moves and buttons, posted
// messages, timers, paint, sent messages, hot keys.
constexpr DWORD WakeMask = 0xFF;

constexpr char ClassNameA[] = "Ombrix GLGraphics";
constexpr wchar_t ClassNameW[] = L"Ombrix GLGraphics";
constexpr UINT ClassStyle = 0x23;  // CS_VREDRAW | CS_HREDRAW | CS_OWNDC

enum ContextMode { AttachedWindow = 1, OwnWindow = 2, FullScreen = 3 };

void* WglLookup(const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }

// One window with its OpenGL context.
struct GLContext {
  int mode = OwnWindow;
  int width = 0, height = 0, depth = 0, hertz = 0, flags = 0;
  HDC dc = nullptr;
  HWND window = nullptr;
  HGLRC gl = nullptr;
  bool modeFailed = false;  // the display mode could not be set while opening
  // The full-screen view of a framed window: asked for, and shown (from the
  // swap after the request on); the frame's style and place to come back to.
  bool viewWanted = false, viewShown = false;
  LONG_PTR framedStyle = 0;
  RECT framedRect{};
  ScaledPicture picture{WglLookup};  // running while the view is shown
};

Window* HandleOf(GLContext* context) { return reinterpret_cast<Window*>(context); }
GLContext* ContextOf(Window* window) { return reinterpret_cast<GLContext*>(window); }

// The host's module state. There is one message queue per thread and one
// window procedure per class, so there is one Windows host per process.
struct Win32State {
  bool wide = false;  // wide-character class, window and default procedure
  bool classRegistered = false;
  HHOOK hook = nullptr;
  std::vector<GLContext*> contexts;  // newest first
  GLContext* current = nullptr;      // made current with wglMakeCurrent
  HWND modeOwner = nullptr;          // the window that changed the display mode
  GLContext* opening = nullptr;      // the record whose window is being shown
  MessageHandler handler;
  std::exception_ptr pending;  // first error thrown inside a callback
  std::map<UINT, std::function<void(int)>> timers;
};

Win32State* state = nullptr;
std::atomic<DWORD> mainThread{0};

// Runs `call` unless an error is already waiting to be rethrown; keeps the
// first error it throws.
template <typename Call>
void Guarded(Call&& call) {
  if (!state || state->pending) return;
  try {
    call();
  } catch (...) {
    state->pending = std::current_exception();
  }
}

void RethrowPending() {
  if (state && state->pending) {
    std::exception_ptr error = state->pending;
    state->pending = nullptr;
    std::rethrow_exception(error);
  }
}

bool PostToMainThread(std::function<void()> call) {
  auto* record = new (std::nothrow) std::function<void()>(std::move(call));
  if (!record) return false;
  if (PostThreadMessageA(mainThread.load(), PostedCallMessage, 0,
                         reinterpret_cast<LPARAM>(record))) {
    return true;
  }
  delete record;  // the queue is full or gone: the call is dropped
  return false;
}

// --- posted calls ---------------------------------------------------------

LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code >= 0 && removal == PM_REMOVE && message->hwnd == nullptr &&
      message->message == PostedCallMessage && message->lParam != 0) {
    auto* call = reinterpret_cast<std::function<void()>*>(message->lParam);
    message->lParam = 0;  // dispatching the thread message afterwards does nothing
    Guarded(*call);
    delete call;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

void CALLBACK TimerCallback(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  // The timer's thread only posts; the tick is counted on the main thread.
  try {
    PostToMainThread([id] {
      if (!state) return;
      auto found = state->timers.find(id);
      if (found == state->timers.end()) return;  // stopped after this tick was posted
      auto tick = found->second;                 // the tick may stop its own timer
      tick(static_cast<int>(id));
    });
  } catch (...) {}
}

// Wakes a blocking wait after a stop signal (called on the signal's thread).
void WakeMainThread() { PostThreadMessageA(mainThread.load(), WM_NULL, 0, 0); }

// --- window procedure -------------------------------------------------------

GLContext* FindContext(HWND window) {
  if (!state) return nullptr;
  for (GLContext* context : state->contexts) {
    if (context->window == window) return context;
  }
  return nullptr;
}

LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return state && state->wide ? DefWindowProcW(window, message, wParam, lParam)
                              : DefWindowProcA(window, message, wParam, lParam);
}

bool BelongsToThisProcess(HWND window) {
  if (!window) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

void SetSwapIntervalNow(int interval) {
  // Looked up at each use: the entry point belongs to the current context.
  using SwapIntervalProc = BOOL(WINAPI*)(int);
  auto proc = reinterpret_cast<SwapIntervalProc>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  if (proc) proc(interval);
}

// The modifier keys as the message being handled left them (GetKeyState
// follows the messages the thread has taken, not the keyboard of now).
int HeldModifiers() {
  int bits = 0;
  if (GetKeyState(VK_SHIFT) < 0) bits |= ModShift;
  if (GetKeyState(VK_CONTROL) < 0) bits |= ModControl;
  if (GetKeyState(VK_MENU) < 0) bits |= ModAlt;
  if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) bits |= ModSystem;
  return bits;
}

void HandOver(const Message& message) {
  if (state && state->handler) Guarded([&] { state->handler(message); });
}

// Where the picture is in the window's client area while it is shown scaled.
PictureRect ShownPicture(GLContext* context) {
  RECT client{};
  GetClientRect(context->window, &client);
  return FitPicture(context->width, context->height, client.right, client.bottom);
}

// A point of the client area in the picture's pixels.
void ToPicture(GLContext* context, int* x, int* y) {
  if (context && context->picture.Running()) {
    AreaToPicture(ShownPicture(context), context->width, context->height, x, y);
  }
}

// Turns a window message into a host Message for the display layer.
void Translate(GLContext* context, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Message message;
  message.window = HandleOf(context);
  switch (msg) {
    case WM_ACTIVATE:
      message.kind =
          LOWORD(wParam) == WA_INACTIVE ? MessageKind::Deactivate : MessageKind::Activate;
      message.minimized = IsIconic(window) != 0;
      message.otherIsOurs = BelongsToThisProcess(reinterpret_cast<HWND>(lParam));
      break;
    case WM_CLOSE: message.kind = MessageKind::Close; break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam < 1 || wParam > 255) return;
      message.kind = msg == WM_KEYDOWN      ? MessageKind::KeyDown
                     : msg == WM_SYSKEYDOWN ? MessageKind::SysKeyDown
                     : msg == WM_KEYUP      ? MessageKind::KeyUp
                                            : MessageKind::SysKeyUp;
      SetKey(message, PcKey{static_cast<int>(wParam), static_cast<int>((lParam >> 16) & 0x7F),
                            ((lParam >> 24) & 1) != 0});
      message.repeat = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && ((lParam >> 30) & 1) != 0;
      message.modifiers = HeldModifiers();
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      message.kind = MessageKind::Char;
      message.character = static_cast<int>(wParam & 0xFFFF);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
      message.kind = down ? MessageKind::MouseDown : MessageKind::MouseUp;
      message.button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)   ? 1
                       : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 2
                                                                        : 3;
      message.x = static_cast<short>(LOWORD(lParam));
      message.y = static_cast<short>(HIWORD(lParam));
      // A button held keeps the pointer's messages coming to this window.
      if (down)
        SetCapture(window);
      else
        ReleaseCapture();
      break;
    }
    case WM_MOUSEMOVE: {
      message.kind = MessageKind::MouseMove;
      message.x = static_cast<short>(LOWORD(lParam));
      message.y = static_cast<short>(HIWORD(lParam));
      // Asks for WM_MOUSELEAVE when the pointer leaves the client area (the
      // request ends with that message, so it is renewed by the next move).
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
      TrackMouseEvent(&track);
      break;
    }
    case WM_MOUSELEAVE: {
      message.kind = MessageKind::MouseLeave;
      POINT point{};
      GetCursorPos(&point);
      ScreenToClient(window, &point);
      message.x = point.x;
      message.y = point.y;
      break;
    }
    case WM_MOUSEWHEEL: {
      message.kind = MessageKind::MouseWheel;
      message.wheel = static_cast<short>(HIWORD(wParam));
      POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(window, &point);
      message.x = point.x;
      message.y = point.y;
      break;
    }
    default: return;
  }
  ToPicture(context, &message.x, &message.y);
  HandOver(message);
}

// A full-screen window takes its display mode when it gets the focus.
void SwitchDisplayMode(GLContext* context) {
  if (context->mode != FullScreen || state->modeOwner == context->window) return;
  DEVMODEA mode{};
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmPelsWidth = static_cast<DWORD>(context->width);
  mode.dmPelsHeight = static_cast<DWORD>(context->height);
  mode.dmBitsPerPel = static_cast<DWORD>(context->depth);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  int interval = 0;
  if (context->hertz != 0) {
    mode.dmDisplayFrequency = static_cast<DWORD>(context->hertz);
    mode.dmFields |= DM_DISPLAYFREQUENCY;
    interval = 1;
  }
  if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) {
    state->modeOwner = context->window;
  } else if (mode.dmFields & DM_DISPLAYFREQUENCY) {
    // Any refresh rate will do rather than none.
    mode.dmFields &= ~static_cast<DWORD>(DM_DISPLAYFREQUENCY);
    mode.dmDisplayFrequency = 0;
    if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) {
      state->modeOwner = context->window;
      interval = 0;
    }
  }
  if (state->modeOwner == context->window) {
    SetSwapIntervalNow(interval);
  } else if (state->opening == context) {
    context->modeFailed = true;  // OpenWindow reports it
  } else {
    Message lost;
    lost.kind = MessageKind::DisplayModeLost;
    lost.window = HandleOf(context);
    HandOver(lost);
  }
}

// The desktop gets its own mode back when the owner loses the focus or goes.
void RestoreDisplayMode(HWND window) {
  if (state->modeOwner != window) return;
  ChangeDisplaySettingsA(nullptr, CDS_FULLSCREEN);
  ShowWindow(window, SW_MINIMIZE);
  SetSwapIntervalNow(0);
  state->modeOwner = nullptr;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  GLContext* context = FindContext(window);
  if (!context) return DefaultProcedure(window, msg, wParam, lParam);
  Translate(context, window, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      ValidateRect(window, nullptr);  // frames are drawn by the program, not on request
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
    case WM_SETFOCUS: Guarded([&] { SwitchDisplayMode(context); }); return 0;
    case WM_KILLFOCUS:
    case WM_DESTROY: Guarded([&] { RestoreDisplayMode(window); }); return 0;
    default: break;
  }
  return DefaultProcedure(window, msg, wParam, lParam);
}

// --- pump ---------------------------------------------------------------------

bool IsTabStopChild(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  return (style & WS_CHILD) && (style & WS_TABSTOP);
}

// Controls in a dialog get the dialog's keyboard navigation.
bool TakenByDialog(MSG& message) {
  if (!message.hwnd || !IsTabStopChild(message.hwnd)) return false;
  HWND parent = GetParent(message.hwnd);
  while (parent && IsTabStopChild(parent)) parent = GetParent(parent);
  if (!parent) return false;
  return state && state->wide ? IsDialogMessageW(parent, &message)
                              : IsDialogMessageA(parent, &message);
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

bool IsNtFamily() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// --- the host -------------------------------------------------------------------

class Win32Host final : public Host {
public:
  Win32Host() {
    state_.wide = IsNtFamily();
    state = &state_;
    mainThread = GetCurrentThreadId();
    // Make the thread's message queue now, so other threads can post to it.
    MSG message;
    PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    state_.hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    InstallStopSignals();
    SetStopWaker(WakeMainThread);
  }

  ~Win32Host() override {
    // The display layer may be gone already (the end of the process): the
    // windows closed here report nothing.
    state_.handler = nullptr;
    for (auto& timer : state_.timers) timeKillEvent(timer.first);
    state_.timers.clear();
    SetStopWaker(nullptr);
    while (!state_.contexts.empty()) CloseWindow(HandleOf(state_.contexts.front()));
    if (state_.hook) UnhookWindowsHookEx(state_.hook);
    state = nullptr;
  }

  // WGL gives the compatibility context; the OpenGL ES 2.0 drawing driver is
  // not offered on Windows.
  bool OffersGLApi(GLApi api) override { return api == GLApi::Compatibility; }
  Window* OpenWindow(const WindowRequest& request, std::string* error) override {
    if (request.api != GLApi::Compatibility) {
      if (error) *error = "only OpenGL compatibility contexts are made here";
      return nullptr;
    }
    RegisterWindowClass();
    RECT rect{0, 0, request.width, request.height};
    int mode = FullScreen;
    DWORD style = WS_POPUP;
    if (request.depth == 0) {
      mode = OwnWindow;
      style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
      RECT desktop{};
      GetWindowRect(GetDesktopWindow(), &desktop);
      rect.left = desktop.right / 2 - request.width / 2;
      rect.top = desktop.bottom / 2 - request.height / 2;
      rect.right = rect.left + request.width;
      rect.bottom = rect.top + request.height;
    }
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HWND window =
        state_.wide ? CreateWindowExW(0, ClassNameW, Widen(request.title).c_str(), style, rect.left,
                                      rect.top, width, height, nullptr, nullptr, instance, nullptr)
                    : CreateWindowExA(0, ClassNameA, request.title.c_str(), style, rect.left,
                                      rect.top, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return Fail(error, "could not create the window");

    RECT client{};
    GetClientRect(window, &client);

    HDC dc = GetDC(window);
    if (!SetPixelFormatForFlags(dc, request.flags)) {
      DestroyWindow(window);
      return Fail(error, "no pixel format matches the display's flags");
    }
    HGLRC gl = wglCreateContext(dc);
    if (!gl) {
      DestroyWindow(window);
      return Fail(error, "could not create an OpenGL context");
    }

    auto* context = new GLContext;
    context->mode = mode;
    context->width = client.right - client.left;
    context->height = client.bottom - client.top;
    context->depth = request.depth;
    context->hertz = request.hertz;
    context->flags = request.flags;
    context->dc = dc;
    context->window = window;
    context->gl = gl;
    state_.contexts.insert(state_.contexts.begin(), context);

    // Showing a full screen gives it the focus, which sets its display mode.
    state_.opening = context;
    ShowWindow(window, SW_SHOW);
    state_.opening = nullptr;
    if (context->modeFailed || state_.pending) {
      std::exception_ptr failure = state_.pending;
      state_.pending = nullptr;
      CloseWindow(HandleOf(context));
      state_.pending = nullptr;
      if (failure) std::rethrow_exception(failure);
      throw RuntimeError("GLGraphicsDriver failed to set display mode");
    }
    return HandleOf(context);
  }

  void CloseWindow(Window* window) override {
    GLContext* context = ContextOf(window);
    auto found = std::find(state_.contexts.begin(), state_.contexts.end(), context);
    if (found == state_.contexts.end()) return;
    if (state_.current == context) MakeCurrent(nullptr);
    wglDeleteContext(context->gl);
    // The procedure still knows the window while it is destroyed, so a
    // changed display mode is given back.
    if (context->mode == OwnWindow || context->mode == FullScreen) DestroyWindow(context->window);
    state_.contexts.erase(std::find(state_.contexts.begin(), state_.contexts.end(), context));
    delete context;
  }

  void ClientSize(Window* window, int* width, int* height) override {
    GLContext* context = ContextOf(window);
    *width = context ? context->width : 0;
    *height = context ? context->height : 0;
  }

  void MakeCurrent(Window* window) override {
    GLContext* context = ContextOf(window);
    if (context == state_.current) return;
    if (context)
      wglMakeCurrent(context->dc, context->gl);
    else
      wglMakeCurrent(nullptr, nullptr);
    state_.current = context;
  }

  void SetSwapInterval(int interval) override { SetSwapIntervalNow(interval); }

  void SwapBuffers(Window* window) override {
    GLContext* context = ContextOf(window);
    if (!context) return;
    const bool scaled = context->picture.Running() && context == state_.current;
    if (scaled) {
      RECT client{};
      GetClientRect(context->window, &client);
      context->picture.Show(client.right, client.bottom);
    }
    ::SwapBuffers(context->dc);
    if (scaled) context->picture.Rebind();
    if (context == state_.current) UpdatePicture(context);
  }

  bool SetFullScreenView(Window* window, bool on) override {
    GLContext* context = ContextOf(window);
    if (!context || context->mode != OwnWindow) return false;
    context->viewWanted = on;
    return true;
  }

  bool FullScreenView(Window* window) override {
    const GLContext* context = ContextOf(window);
    return context && context->viewWanted;
  }

  std::vector<DisplayMode> DisplayModes() override { return DesktopDisplayModes(); }

  void MoveMouse(int x, int y) override {
    POINT point{x, y};
    if (HWND active = GetActiveWindow()) {
      for (GLContext* context : state_.contexts) {
        if (context->window == active && context->picture.Running()) {
          PictureToArea(ShownPicture(context), context->width, context->height, &x, &y);
          point = {x, y};
        }
      }
      ClientToScreen(active, &point);
    }
    SetCursorPos(point.x, point.y);
  }

  void SetPointerVisible(bool visible) override { SetCursorVisibleWin32(visible); }
  int ShowRequester(const Requester& requester) override {
    return ShowRequesterWin32(NewestWindow(), requester);
  }
  std::string ChoosePath(const PathRequest& request) override {
    return ChoosePathWin32(NewestWindow(), request);
  }
  bool OpenAddress(const std::string& url) override { return OpenAddressWin32(url); }

  int OpenAudio(AudioPull pull, std::string* error) override {
    return audio_.Open(std::move(pull), error);
  }
  void CloseAudio() override { audio_.Close(); }

  // The window a message box or dialog belongs to: the newest one open.
  HWND NewestWindow() const {
    return state_.contexts.empty() ? nullptr : state_.contexts.front()->window;
  }

  void SetMessageHandler(MessageHandler handler) override { state_.handler = std::move(handler); }

  void Pump() override {
    ThrowIfStopRequested();
    // Pads are read while one of our windows is the active one, as the
    // keyboard is.
    if (state_.handler && GetActiveWindow()) {
      pads_.Poll([this](const Message& m) { state_.handler(m); });
    }
    // With the wide-character interface the messages are taken out wide too:
    // taken out as ANSI, a typed character outside the ANSI code page would
    // reach the window as '?'.
    const bool wide = state_.wide;
    MSG message;
    while (wide ? PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)
                : PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      RethrowPending();  // from a posted call the hook ran
      if (!TakenByDialog(message)) {
        TranslateMessage(&message);
        if (wide)
          DispatchMessageW(&message);
        else
          DispatchMessageA(&message);
      }
      RethrowPending();
      ThrowIfStopRequested();
    }
    RethrowPending();  // from messages sent to a window while peeking
  }

  void WaitAndPump() override {
    ThrowIfStopRequested();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, WakeMask);
    Pump();
  }

  void PostCall(std::function<void()> call) override { PostToMainThread(std::move(call)); }

  int MilliClock() override { return static_cast<int>(timeGetTime()); }

  void DelayMillis(int ms) override {
    ThrowIfStopRequested();
    if (ms < 0) return;
    if (ms == 0)
      Sleep(0);  // gives up the rest of the time slice
    else
      SleepUnlessStopped(ms);
    ThrowIfStopRequested();
  }

  void RaiseTimerResolution() override { timeBeginPeriod(1); }
  void RestoreTimerResolution() override { timeEndPeriod(1); }

  int StartPeriodicTimer(int periodMs, std::function<void(int id)> tick) override {
    if (periodMs < 1) return 0;
    // Killed synchronously: once timeKillEvent returns, no callback runs.
    const UINT id = timeSetEvent(static_cast<UINT>(periodMs), 0, TimerCallback, 0,
                                 TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    if (id == 0) return 0;
    state_.timers[id] = std::move(tick);
    return static_cast<int>(id);
  }

  void StopPeriodicTimer(int id) override {
    auto found = state_.timers.find(static_cast<UINT>(id));
    if (found == state_.timers.end()) return;
    timeKillEvent(found->first);
    state_.timers.erase(found);
  }

private:
  static Window* Fail(std::string* error, const char* text) {
    if (error) *error = text;
    return nullptr;
  }

  void RegisterWindowClass() {
    if (state_.classRegistered) return;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    ATOM atom = 0;
    if (state_.wide) {
      WNDCLASSW windowClass{};
      windowClass.style = ClassStyle;
      windowClass.lpfnWndProc = WindowProcedure;
      windowClass.hInstance = instance;
      windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
      windowClass.lpszClassName = ClassNameW;
      atom = RegisterClassW(&windowClass);
    } else {
      WNDCLASSA windowClass{};
      windowClass.style = ClassStyle;
      windowClass.lpfnWndProc = WindowProcedure;
      windowClass.hInstance = instance;
      windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
      windowClass.lpszClassName = ClassNameA;
      atom = RegisterClassA(&windowClass);
    }
    // Without its window class the program cannot show anything: it ends,
    // with its exit handlers run, and reports failure.
    if (!atom && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) throw ProgramEnd{-1};
    state_.classRegistered = true;
  }

  // Between two frames, with the window's context current: the framed window
  // becomes a borderless one over its whole monitor (no mode change), or
  // comes back as it was; the picture is drawn apart and scaled while the
  // client area is not the picture's size.
  void UpdatePicture(GLContext* c) {
    if (c->viewWanted && !c->picture.Start(c->width, c->height, c->flags)) c->viewWanted = false;
    if (c->viewWanted != c->viewShown) {
      if (c->viewWanted) {
        c->framedStyle = GetWindowLongPtrA(c->window, GWL_STYLE);
        GetWindowRect(c->window, &c->framedRect);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(c->window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrA(c->window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(c->window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
      } else {
        SetWindowLongPtrA(c->window, GWL_STYLE, c->framedStyle);
        const RECT& r = c->framedRect;
        SetWindowPos(c->window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOZORDER);
      }
      c->viewShown = c->viewWanted;
      RethrowPending();  // what the window procedure met meanwhile
    }
    RECT client{};
    GetClientRect(c->window, &client);
    if (client.right <= 0 || client.bottom <= 0) return;  // minimised: as it was
    if (c->viewShown || client.right != c->width || client.bottom != c->height) {
      c->picture.Start(c->width, c->height, c->flags);
    } else {
      c->picture.Stop();
    }
  }

  Win32State state_;
  XInputPads pads_;
  WaveOut audio_;  // opened on the program's first sound
};

}  // namespace

std::unique_ptr<Host> MakeWin32Host() { return std::make_unique<Win32Host>(); }

// The Windows build's own host.
std::unique_ptr<Host> MakeDefaultHost() { return MakeWin32Host(); }

}  // namespace engine::host
