// The display layer's start-up and reset.
#include "display/display_layer.h"

#include "display/app_values.h"
#include "display/events.h"
#include "display/full_screen_view.h"
#include "display/gl_graphics.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/timer.h"

namespace engine {

namespace {
bool initialised = false;
}  // namespace

void InitDisplayLayer() {
  if (initialised) return;
  initialised = true;
  InitEventModule();
  InitSystemModule();
  InitPolledInputModule();
  InitGraphicsModule();
  // The window driver: OpenGL windows through the host. The drawing layer
  // wraps it in its drawing driver and selects that one after it (the last
  // selection is the driver in use).
  SelectGraphicsDriver(GLGraphicsDriver(), GraphicsBackBuffer);
}

void ResetDisplayLayerForTests() {
  // Displays close first, while the modules they report to still stand.
  ResetGraphicsForTests();
  ResetGLGraphicsForTests();
  SetFullScreenKeys(0);
  ResetPolledInputForTests();
  ResetTimersForTests();
  ResetSystemForTests();
  ResetEventsForTests();
  ResetHooksForTests();
  ResetAppValuesForTests();
  initialised = false;
}

}  // namespace engine
