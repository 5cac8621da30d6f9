// The clock and waits, and the display with its frames.
#include <tuple>

#include "display/clock.h"
#include "display/graphics.h"
#include "draw/draw_layer.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

namespace {

std::tuple<int, int, int, int> GraphicsMode(int index) {
  // The four out-parameters start at 0 before GetGraphicsMode fills them.
  int width = 0, height = 0, depth = 0, hertz = 0;
  GetGraphicsMode(index, &width, &height, &depth, &hertz);
  // The four values are returned together as one tuple, in the order width, height, depth, hertz.
  return {width, height, depth, hertz};
}

// An unknown name returns false before ChooseDrawingDriver is called, so the current driver choice
// stays as it was. A known name takes effect from the next OpenGraphics on.
bool ChooseDriver(const std::string& name) {
  DrawingDriver driver{};
  if (!DrawingDriverOfName(name.c_str(), &driver)) return false;
  ChooseDrawingDriver(driver);
  return true;
}

// EndProgram(): ends the game; the program's exit code is 0. No pcall
// stops it.
void EndTheProgram() { EndProgram(); }

}  // namespace

// Registers the clock, the display and driver choice, and program exit. OpenGraphics, FlipGraphics
// and DelayMillis are registered as waiting functions, since each may block.
void RegisterTimingBindings(TTypeRegistry& registry) {
  AddFunction<&MilliClock>(
      registry, "MilliClock", "",
      "Milliseconds on the engine's clock (on the virtual host, virtual time).");
  AddWaitingFunction<&DelayMillis>(registry, "DelayMillis", "ms", "Waits that many milliseconds.");

  TLuaType& graphics =
      AddType<TGraphics, TObject>(registry, "graphics", "TGraphics", "An open display.");
  (void)graphics;
  // Depth 0 opens a window and any other depth opens full screen; hertz 0 turns pacing off.
  // LastGraphicsError is attached here and also registered on its own below, so a failed open can
  // be explained.
  AddWaitingFunction<&OpenGraphics>(
      registry, "OpenGraphics", "width, height, depth=0, hertz=60, flags=0",
      "Opens the display: depth 0 is a window, another depth full screen; frames "
      "paced at hertz (0: not paced).",
      &LastGraphicsError);
  // With the default sync of -1, frames are paced at the hertz given to OpenGraphics.
  AddWaitingFunction<&FlipGraphics>(
      registry, "FlipGraphics", "sync=-1",
      "Presents the frame: -1 paced at the display's hertz, 0 at once, 1 at the "
      "display's refresh.");
  AddProcedure<&CloseOpenedGraphics>(registry, "CloseOpenedGraphics", "", "Closes the display.");
  AddFunction<&CurrentGraphicsWidth>(registry, "GraphicsWidth", "",
                                     "The display's width in pixels.");
  AddFunction<&CurrentGraphicsHeight>(registry, "GraphicsHeight", "",
                                      "The display's height in pixels.");
  AddFunction<&CountGraphicsModes>(registry, "CountGraphicsModes", "",
                                   "How many full-screen modes the screen lists.");
  AddFunction<&GraphicsMode>(registry, "GetGraphicsMode", "index",
                             "A listed mode's width, height, depth and hertz.");
  // Zero in depth or hertz matches any value, so only width and height must match when both are
  // left at 0.
  AddFunction<&GraphicsModeExists>(registry, "GraphicsModeExists",
                                   "width, height, depth=0, hertz=0",
                                   "Whether the screen lists such a mode (0 matches any).");
  AddFunction<&ChooseDriver>(
      registry, "ChooseDrawingDriver", "name",
      "Draws with the OpenGL 1.1 (\"gl1\") or OpenGL ES 2.0 (\"gles2\") driver from the next "
      "OpenGraphics on; false for another name.");
  // EndProgram exits with code 0, and no pcall stops it.
  AddFunction<&EndTheProgram>(registry, "EndProgram", "",
                              "Ends the program (exit code 0); no pcall stops it.");
  AddFunction<&LastGraphicsError>(registry, "LastGraphicsError", "",
                                  "Why the display last failed to open.");
}

}  // namespace engine
