// The drawing layer's start-up and reset.
#include "draw/draw_layer.h"

#include "display/graphics.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "draw/gl/gl_flat2d_driver.h"
#include "draw/gl/gl_image_frame.h"
#include "draw/image.h"

namespace engine {
namespace {
bool initialised = false;
}  // namespace

void InitDrawLayer() {
  if (initialised) return;
  initialised = true;
  // The drawing driver wraps the OpenGL graphics driver (it opens, presents
  // and closes displays through it), so it is selected after that one, which
  // the display layer selected, and is the driver the program draws with.
  if (TGLFlat2DDriver* driver = GLFlat2DDriverInstance()) {
    SelectGraphicsDriver(driver, GraphicsBackBuffer);
  }
}

void ResetDrawLayerForTests() {
  ResetDrawForTests();
  ResetImagesForTests();
  ResetFontsForTests();
  ResetGLFlat2DDriverForTests();
  ResetGLImageFramesForTests();
  initialised = false;
}

}  // namespace engine
