// The OpenGL graphics drivers over the host: TGLGraphics and TGLGraphicsDriver,
// the GLContext records (one per display window with its OpenGL context) and
// the display window's message handling. There are two drivers of the one
// kind: one opens windows with compatibility contexts (for the OpenGL 1.1
// drawing driver), the other with OpenGL ES 2.0 contexts (for the ES 2.0
// drawing driver).
#pragma once

#include <memory>
#include <vector>

#include "display/graphics.h"
#include "host/host.h"

namespace engine {

// A display made by the OpenGL graphics driver. `_context` is the handle of
// its GLContext record, 0 once closed.
class TGLGraphicsDriver;

class TGLGraphics : public TGraphics {
public:
  int _context = 0;
  TGLGraphicsDriver* _driver = nullptr;  // the driver that made it

  TGraphicsDriver* Driver() override;
  // Writes zeros when the record is gone.
  int GetSettings(int* width, int* height, int* depth, int* hertz, int* flags) override;
  int Close() override;
};

class TGLGraphicsDriver : public TGraphicsDriver {
public:
  explicit TGLGraphicsDriver(host::GLApi api) : api_(api) {}

  // The kind of context this driver's windows get.
  host::GLApi Api() const { return api_; }
  // Whether the host gives contexts of that kind.
  bool Usable() const;

  std::vector<TGraphicsMode> GraphicsModes() override;
  // The host offers no way to draw into a window it did not make: always null.
  std::shared_ptr<TGraphics> AttachGraphics(long long widget, int flags) override;
  std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                            int flags) override;
  int SetGraphics(const std::shared_ptr<TGraphics>& g) override;
  int Flip(int sync) override;

private:
  host::GLApi api_;
};

// The OpenGL graphics driver with compatibility contexts, made on first use.
TGLGraphicsDriver* GLGraphicsDriver();
// The OpenGL graphics driver with OpenGL ES 2.0 contexts, made on first use.
TGLGraphicsDriver* GLES2GraphicsDriver();

// The display windows that exist now (records in the list, newest first).
int CountGLContexts();
// The host window of a record handle, null when there is no such record.
host::Window* GLContextWindow(int context);
// How many times the record's context was lost and came back (0 for one never
// lost, and for no such record): objects made in it under an older count are
// gone.
int GLContextGeneration(int context);
// Whether the window is one of a display's (a record's).
bool IsDisplayWindow(const host::Window* window);
// Counts a loss and return of the context of this display window
// (GLContextGeneration); nothing for another window.
void CountContextRestored(const host::Window* window);
// The host window of the current display, null when there is none.
host::Window* CurrentGLWindow();
// Whether the display of this window was opened full screen (depth above 0).
bool OpenedFullScreen(const host::Window* window);

// Closes every record and forgets the module state (tests).
void ResetGLGraphicsForTests();

}  // namespace engine
