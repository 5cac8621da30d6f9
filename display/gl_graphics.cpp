// The OpenGL graphics driver: display windows with their OpenGL contexts, kept
// as GLContext records in a list (newest first), the record made current for
// drawing, and buffer swaps. Their messages: display/window_messages.
#include "display/gl_graphics.h"

#include <memory>
#include <string>

#include "base/error.h"
#include "base/math.h"
#include "display/app_values.h"
#include "display/window_messages.h"

namespace engine {
namespace {

// CreateContext sets kOwnWindow when depth is 0 and kFullScreen otherwise. CloseContext closes a
// host window only for those two modes.
enum ContextMode { kAttached = 1, kOwnWindow = 2, kFullScreen = 3 };

// One display window's record. Each record owns the next through `next`, so removing a record from
// the list destroys it. `handle` is nonzero and unique among the listed records.
struct GLContext {
  std::unique_ptr<GLContext> next;
  int handle = 0;
  int mode = 0;
  int width = 0, height = 0;
  int depth = 0;
  int hertz = 0;
  int flags = 0;
  host::Window* window = nullptr;
  int generation = 0;  // times its context was lost and came back
};

// `head` owns the list. `current` points into it without owning, so it must be cleared before its
// record is unlinked, which CloseContext does.
struct GLGraphicsModule {
  std::unique_ptr<GLContext> head;
  GLContext* current = nullptr;  // the record whose context the host has current
  int lastHandle = 0;
};

// Never destroyed: records must not be torn down by static destruction after
// the host is gone.
GLGraphicsModule& Module() {
  static GLGraphicsModule& module = *new GLGraphicsModule;
  return module;
}

// Handle 0 is what a closed TGLGraphics holds, so it finds nothing without walking the list.
GLContext* FindContext(int handle) {
  if (handle == 0) return nullptr;
  for (GLContext* r = Module().head.get(); r; r = r->next.get()) {
    if (r->handle == handle) return r;
  }
  return nullptr;
}

GLContext* FindContextOfWindow(const host::Window* window) {
  if (!window) return nullptr;
  for (GLContext* r = Module().head.get(); r; r = r->next.get()) {
    if (r->window == window) return r;
  }
  return nullptr;
}

// Skipping a record that is already current avoids a host call on every SetGraphics. Null makes no
// window current.
void MakeContextCurrent(GLContext* record) {
  auto& m = Module();
  if (record == m.current) return;
  host::TheHost().MakeCurrent(record ? record->window : nullptr);
  m.current = record;
}

// The message handler is installed before the window opens, so the new window's first messages
// already reach DisplayWindowMessage.
GLContext* CreateContext(TGLGraphicsDriver* driver, int width, int height, int depth, int hertz,
                         int flags) {
  auto& m = Module();
  host::Host& h = host::TheHost();
  h.SetMessageHandler(&DisplayWindowMessage);

  host::WindowRequest request;
  request.width = width;
  request.height = height;
  request.depth = depth;
  request.hertz = hertz;
  request.flags = flags;
  request.api = driver->Api();
  request.title = AppTitle();

  std::string error;
  host::Window* window = h.OpenWindow(request, &error);
  // Making a window may have made its context current behind our back; put
  // back the one the records say is current.
  h.MakeCurrent(m.current ? m.current->window : nullptr);
  if (!window) {
    NoteGraphicsError(error.empty() ? "the host could not make the window" : error);
    return nullptr;
  }

  auto record = std::make_unique<GLContext>();
  record->mode = depth == 0 ? kOwnWindow : kFullScreen;
  // The width and height are read back from the host's client area, so GetSettings reports the
  // size actually given rather than the size asked for.
  h.ClientSize(window, &record->width, &record->height);
  record->depth = depth;
  record->hertz = hertz;
  record->flags = flags;
  record->window = window;
  // Skips 0 and any handle a listed record still holds. After the counter wraps, a live display's
  // handle is never handed out twice.
  do {
    m.lastHandle = WrapAdd(m.lastHandle, 1);
  } while (m.lastHandle == 0 || FindContext(m.lastHandle));
  record->handle = m.lastHandle;
  // The new record goes in front, which keeps the list newest first.
  record->next = std::move(m.head);
  m.head = std::move(record);
  return m.head.get();
}

void CloseContext(int handle) {
  auto& m = Module();
  GLContext* record = FindContext(handle);
  if (!record) return;
  // Unmade current before anything is torn down, so `current` never points at a destroyed record.
  if (m.current == record) MakeContextCurrent(nullptr);
  if (record->mode == kOwnWindow || record->mode == kFullScreen) {
    // Still listed while the host closes it, so its last messages are known.
    host::TheHost().CloseWindow(record->window);
    ForgetClosedWindow(record->window);
  }
  // Walks the owning links themselves. Moving `next` into the found link unlinks the record and
  // destroys it in the same step.
  for (std::unique_ptr<GLContext>* link = &m.head; *link; link = &(*link)->next) {
    if (link->get() == record) {
      *link = std::move((*link)->next);
      break;
    }
  }
}

}  // namespace

TGraphicsDriver* TGLGraphics::Driver() { return _driver; }

// Always returns 0. A missing record is reported only through the zeros written.
int TGLGraphics::GetSettings(int* width, int* height, int* depth, int* hertz, int* flags) {
  const GLContext* r = FindContext(_context);
  if (width) *width = r ? r->width : 0;
  if (height) *height = r ? r->height : 0;
  if (depth) *depth = r ? r->depth : 0;
  if (hertz) *hertz = r ? r->hertz : 0;
  if (flags) *flags = r ? r->flags : 0;
  return 0;
}

// Closing twice is harmless: after the first call `_context` is 0 and nothing is looked up.
int TGLGraphics::Close() {
  if (_context != 0) CloseContext(_context);
  _context = 0;
  return 0;
}

std::vector<TGraphicsMode> TGLGraphicsDriver::GraphicsModes() {
  std::vector<TGraphicsMode> modes;
  for (const host::DisplayMode& d : host::TheHost().DisplayModes()) {
    // At most 1024 modes are kept, and modes with a depth under 16 are left out.
    if (modes.size() >= 1024) break;
    if (d.depth < 16) continue;
    TGraphicsMode mode;
    mode.width = d.width;
    mode.height = d.height;
    mode.depth = d.depth;
    mode.hertz = d.hertz;
    modes.push_back(mode);
  }
  return modes;
}

std::shared_ptr<TGraphics> TGLGraphicsDriver::AttachGraphics(long long, int) {
  NoteGraphicsError("drawing into a foreign window is not supported");
  return nullptr;
}

std::shared_ptr<TGraphics> TGLGraphicsDriver::CreateGraphics(int width, int height, int depth,
                                                             int hertz, int flags) {
  // On failure CreateContext has already recorded the reason with NoteGraphicsError, so null is
  // returned without a message of its own.
  GLContext* record = CreateContext(this, width, height, depth, hertz, flags);
  if (!record) return nullptr;
  auto g = std::make_shared<TGLGraphics>();
  g->_context = record->handle;
  g->_driver = this;
  return g;
}

int TGLGraphicsDriver::SetGraphics(const std::shared_ptr<TGraphics>& g) {
  auto gl = std::dynamic_pointer_cast<TGLGraphics>(g);
  // A null, foreign or closed graphics finds no record, so no context is left current.
  MakeContextCurrent(gl ? FindContext(gl->_context) : nullptr);
  return 0;
}

// Swaps the current record's window whichever graphics the caller has in mind. A nonzero sync sets
// the swap interval to 1, which waits for the vertical blank.
int TGLGraphicsDriver::Flip(int sync) {
  GLContext* r = Module().current;
  if (!r) return 0;
  host::Host& h = host::TheHost();
  h.SetSwapInterval(sync != 0 ? 1 : 0);
  h.SwapBuffers(r->window);
  return 0;
}

bool TGLGraphicsDriver::Usable() const { return host::TheHost().OffersGLApi(api_); }

TGLGraphicsDriver* GLGraphicsDriver() {
  // Allocated and never freed, like Module, so the driver outlives static destruction.
  static TGLGraphicsDriver& driver = *new TGLGraphicsDriver(host::GLApi::Compatibility);
  return &driver;
}

TGLGraphicsDriver* GLES2GraphicsDriver() {
  static TGLGraphicsDriver& driver = *new TGLGraphicsDriver(host::GLApi::ES2);
  return &driver;
}

int CountGLContexts() {
  int n = 0;
  for (const GLContext* r = Module().head.get(); r; r = r->next.get()) ++n;
  return n;
}

host::Window* GLContextWindow(int context) {
  const GLContext* r = FindContext(context);
  return r ? r->window : nullptr;
}

int GLContextGeneration(int context) {
  const GLContext* r = FindContext(context);
  return r ? r->generation : 0;
}

bool IsDisplayWindow(const host::Window* window) { return FindContextOfWindow(window) != nullptr; }

// Bumped with WrapAdd, so a long run of losses wraps instead of overflowing.
void CountContextRestored(const host::Window* window) {
  if (GLContext* record = FindContextOfWindow(window)) {
    record->generation = WrapAdd(record->generation, 1);
  }
}

bool OpenedFullScreen(const host::Window* window) {
  const GLContext* r = FindContextOfWindow(window);
  return r && r->mode == kFullScreen;
}

host::Window* CurrentGLWindow() {
  const GLContext* r = Module().current;
  return r ? r->window : nullptr;
}

// Windows are closed through the host only when one is installed. Otherwise the records are simply
// dropped.
void ResetGLGraphicsForTests() {
  auto& m = Module();
  if (host::HostInstalled()) {
    while (m.head) CloseContext(m.head->handle);
  }
  m.head.reset();
  m.current = nullptr;
}

}  // namespace engine
