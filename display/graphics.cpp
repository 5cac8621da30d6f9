// The graphics front end: the selected driver and its default flags, the
// current graphics and its settings, the display opened by OpenGraphics,
// frame presentation with its soft-sync pacing, the graphics sequence number
// and the flip hook.
#include "display/graphics.h"

#include <algorithm>

#include "base/error.h"
#include "base/exit_handlers.h"
#include "base/math.h"
#include "display/clock.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/waits.h"

namespace engine {
namespace {

// Frame pacing of FlipGraphics(-1) for the opened display.
struct PaceState {
  int softSync = 0;
  int vsync = 0;
  int hertz = 0;
  int wholeMs = 0;      // whole milliseconds per frame
  int remainderMs = 0;  // milliseconds per second left over by wholeMs * hertz
  int accumulator = 0;
  int nextFrame = 0;  // MilliClock value at which the next frame is due
};

struct GraphicsModule {
  bool initialised = false;
  TGraphicsDriver* driver = nullptr;
  int defaultFlags = 0;
  std::vector<TGraphicsMode> modes;
  std::shared_ptr<TGraphics> current;
  int width = 0, height = 0, depth = 0, hertz = 0, flags = 0;
  std::shared_ptr<TGraphics> opened;
  PaceState pace;
  int seq = 1;
  int flipHook = -1;
  bool exitHandlerRegistered = false;
  std::string lastError;
  std::vector<BeforeShowFunction> beforeShow;
};

// Never destroyed: the graphics it holds must not be released by static
// destruction after the modules they use are gone.
GraphicsModule& Module() {
  static GraphicsModule& module = *new GraphicsModule;
  return module;
}

void BumpSeq() {
  auto& m = Module();
  m.seq = WrapAdd(m.seq, 1);
  if (m.seq == 0) m.seq = 1;
}

void ClearCurrentSettings() {
  auto& m = Module();
  m.current = nullptr;
  m.width = m.height = m.depth = m.hertz = m.flags = 0;
}

// Hands the selection to `driver`, releasing the old driver's target first.
void ChangeDriver(TGraphicsDriver* driver) {
  auto& m = Module();
  if (driver == m.driver) return;
  if (m.driver && m.current) m.driver->SetGraphics(nullptr);
  m.modes.clear();
  m.driver = driver;
}

const std::vector<TGraphicsMode>& CachedModes() {
  auto& m = Module();
  if (m.modes.empty() && m.driver) m.modes = m.driver->GraphicsModes();
  return m.modes;
}

}  // namespace

std::string TGraphicsMode::ToString() const {
  return std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(depth) + " " +
         std::to_string(hertz) + "Hz";
}

int SelectGraphicsDriver(TGraphicsDriver* driver, int defaultFlags) {
  auto& m = Module();
  BumpSeq();
  ChangeDriver(driver);
  m.defaultFlags = defaultFlags;
  ClearCurrentSettings();
  return 0;
}

TGraphicsDriver* CurrentGraphicsDriver() { return Module().driver; }

std::shared_ptr<TGraphics> TryCreateGraphics(int width, int height, int depth, int hertz,
                                             int flags) {
  auto& m = Module();
  m.lastError.clear();
  if (!m.driver) {
    m.lastError = "no graphics driver is selected";
    return nullptr;
  }
  try {
    auto g = m.driver->CreateGraphics(width, height, depth, hertz, flags | m.defaultFlags);
    if (!g && m.lastError.empty()) m.lastError = "the graphics driver could not make a display";
    return g;
  } catch (const RuntimeError& e) {
    m.lastError = e.what();
    return nullptr;
  }
}

int MakeGraphicsCurrent(const std::shared_ptr<TGraphics>& g) {
  auto& m = Module();
  // A closed graphics object has no driver any more and cannot be a target.
  TGraphicsDriver* d = g ? g->Driver() : nullptr;
  if (!d) {
    if (m.driver && m.current) m.driver->SetGraphics(nullptr);
    ClearCurrentSettings();
    return 0;
  }
  ChangeDriver(d);
  g->GetSettings(&m.width, &m.height, &m.depth, &m.hertz, &m.flags);
  d->SetGraphics(g);
  m.current = g;
  return 0;
}

int CloseGraphicsObject(const std::shared_ptr<TGraphics>& g) {
  if (!g) return 0;
  auto& m = Module();
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy keeps it alive
  std::shared_ptr<TGraphics> keep = g;  // `g` may be a reference to a field reset below
  if (keep == m.opened) m.opened = nullptr;
  if (keep == m.current) MakeGraphicsCurrent(nullptr);
  keep->Close();
  return 0;
}

void RestoreLostGraphics() {
  auto& m = Module();
  BumpSeq();
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy keeps it alive
  const std::shared_ptr<TGraphics> current = m.current;
  if (current) MakeGraphicsCurrent(current);
}

std::shared_ptr<TGraphics> CurrentGraphics() { return Module().current; }
int CurrentGraphicsWidth() { return Module().width; }
int CurrentGraphicsHeight() { return Module().height; }
int CurrentGraphicsDepth() { return Module().depth; }
int CurrentGraphicsHertz() { return Module().hertz; }
int CurrentGraphicsFlags() { return Module().flags; }

std::shared_ptr<TGraphics> OpenGraphics(int width, int height, int depth, int hertz, int flags) {
  auto& m = Module();
  CloseOpenedGraphics();
  std::shared_ptr<TGraphics> g = TryCreateGraphics(width, height, depth, hertz, flags);
  if (!g) return nullptr;
  BumpSeq();
  MakeGraphicsCurrent(g);

  PaceState& p = m.pace;
  if (depth != 0) {
    p.softSync = 0;
    p.vsync = hertz != 0 ? 1 : 0;
    if (TSystemDriver* system = SystemDriver()) system->MoveMouse(width / 2, height / 2);
  } else {
    p.vsync = 0;
    p.softSync = hertz != 0 ? 1 : 0;
  }
  if (p.softSync) {
    p.hertz = hertz;
    p.wholeMs = 1000 / hertz;
    p.remainderMs = 1000 % hertz;  // = 1000 - wholeMs * hertz
    p.accumulator = 0;
    p.nextFrame = MilliClock();
  }

  EnablePolledInput(nullptr);
  m.opened = g;
  if (!m.exitHandlerRegistered) {
    m.exitHandlerRegistered = true;
    AddExitHandler([] { CloseOpenedGraphics(); });
  }
  return g;
}

void AddBeforeShowFunction(BeforeShowFunction function) {
  auto& functions = Module().beforeShow;
  if (std::find(functions.begin(), functions.end(), function) == functions.end())
    functions.push_back(function);
}

void RunBeforeShowFunctions() {
  for (BeforeShowFunction function : Module().beforeShow) function();
}

std::shared_ptr<TGraphics> OpenedGraphics() { return Module().opened; }

// A present runs through the selected driver, which is the drawing driver:
// it hands the present back down to the window driver it wraps
// (TGLFlat2DDriver::Flip -> TGLGraphicsDriver::Flip), which swaps through the
// host.
int FlipGraphics(int sync) {
  CheckWaitAllowed("FlipGraphics");
  auto& m = Module();
  // The hook sees the finished frame in the back buffer.
  RunBeforeShowFunctions();
  if (m.flipHook >= 0) RunHookChain(m.flipHook, nullptr);
  if (!m.driver) return 0;
  if (sync != -1) {
    m.driver->Flip(sync);
    return 0;
  }
  if (m.current != m.opened) {
    m.driver->Flip(1);
    return 0;
  }
  PaceState& p = m.pace;
  if (p.softSync) {
    p.nextFrame = WrapAdd(p.nextFrame, p.wholeMs);
    p.accumulator = WrapAdd(p.accumulator, p.remainderMs);
    if (p.accumulator >= p.hertz) {
      p.accumulator = WrapSub(p.accumulator, p.hertz);
      p.nextFrame = WrapAdd(p.nextFrame, 1);
    }
    const int now = MilliClock();
    const int wait = WrapSub(p.nextFrame, now);
    if (wait <= 0) {
      p.nextFrame = now;  // late: the schedule starts again from now
    } else {
      DelayMillis(wait);
    }
    m.driver->Flip(0);
    return 0;
  }
  m.driver->Flip(p.vsync ? 1 : 0);
  return 0;
}

int CloseOpenedGraphics() {
  auto& m = Module();
  if (!m.opened) return 0;
  BumpSeq();
  DisablePolledInput();
  CloseGraphicsObject(m.opened);
  return 0;
}

std::vector<TGraphicsMode> GraphicsModes() { return CachedModes(); }

int CountGraphicsModes() { return static_cast<int>(CachedModes().size()); }

int GetGraphicsMode(int index, int* width, int* height, int* depth, int* hertz) {
  const auto& modes = CachedModes();
  const bool valid = index >= 0 && static_cast<size_t>(index) < modes.size();
  const TGraphicsMode none;
  const TGraphicsMode& mode = valid ? modes[static_cast<size_t>(index)] : none;
  if (width) *width = mode.width;
  if (height) *height = mode.height;
  if (depth) *depth = mode.depth;
  if (hertz) *hertz = mode.hertz;
  return 0;
}

int GraphicsModeExists(int width, int height, int depth, int hertz) {
  for (const TGraphicsMode& mode : CachedModes()) {
    if (width != 0 && mode.width != width) continue;
    if (height != 0 && mode.height != height) continue;
    if (depth != 0 && mode.depth != depth) continue;
    if (hertz != 0 && mode.hertz != hertz) continue;
    return 1;
  }
  return 0;
}

int GraphicsSeq() { return Module().seq; }

int FlipHook() { return Module().flipHook; }

std::string LastGraphicsError() { return Module().lastError; }

void NoteGraphicsError(const std::string& reason) { Module().lastError = reason; }

void InitGraphicsModule() {
  auto& m = Module();
  if (m.initialised) return;
  m.initialised = true;
  m.flipHook = AllocateHookId();
}

void SetGraphicsSeqForTests(int seq) { Module().seq = seq; }

void ResetGraphicsForTests() {
  auto& m = Module();
  m.current = nullptr;
  m.opened = nullptr;
  m = GraphicsModule{};
}

}  // namespace engine
