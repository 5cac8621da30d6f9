// The drawing layer's start-up, driver choice and reset.
#include "draw/draw_layer.h"

#include <cstring>

#include "display/gl_graphics.h"
#include "display/graphics.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "draw/gl/gl_flat2d_driver.h"
#include "draw/gl/gl_image_frame.h"
#include "draw/gles2/gles2_flat2d_driver.h"
#include "draw/gles2/gles2_image_frame.h"
#include "draw/image.h"

namespace engine {
namespace {

bool initialised = false;
bool chosen = false;  // ChooseDrawingDriver was called
DrawingDriver choice = DrawingDriver::OpenGL;

TFlat2DDriver* DriverOf(DrawingDriver driver) {
  if (driver == DrawingDriver::OpenGL) {
    TGLFlat2DDriver* gl = GLFlat2DDriverInstance();
    return gl && GLGraphicsDriver()->Usable() ? gl : nullptr;
  }
  TGLES2Flat2DDriver* es = GLES2Flat2DDriverInstance();
  return es && GLES2GraphicsDriver()->Usable() ? es : nullptr;
}

}  // namespace

void InitDrawLayer() {
  if (initialised) return;
  initialised = true;
  // Each drawing driver wraps an OpenGL graphics driver (it opens, presents
  // and closes displays through it), so it is selected after the one the
  // display layer selected, and is the driver the program draws with.
  TFlat2DDriver* const chosenDriver = !chosen ? nullptr
                                      : choice == DrawingDriver::OpenGLES2
                                          ? static_cast<TFlat2DDriver*>(GLES2Flat2DDriverInstance())
                                          : GLFlat2DDriverInstance();
  if (chosenDriver) {
    SelectGraphicsDriver(chosenDriver, GraphicsBackBuffer);
    return;
  }
  if (TFlat2DDriver* driver = DriverOf(DrawingDriver::OpenGL)) {
    SelectGraphicsDriver(driver, GraphicsBackBuffer);
  } else if (TFlat2DDriver* fallback = DriverOf(DrawingDriver::OpenGLES2)) {
    SelectGraphicsDriver(fallback, GraphicsBackBuffer);
  }
}

void ChooseDrawingDriver(DrawingDriver driver) {
  chosen = true;
  choice = driver;
}

bool SelectDrawingDriver(DrawingDriver driver) {
  TFlat2DDriver* chosen = DriverOf(driver);
  if (!chosen) return false;
  SelectGraphicsDriver(chosen, GraphicsBackBuffer);
  return true;
}

bool SelectedDrawingDriver(DrawingDriver* driver) {
  TGraphicsDriver* current = CurrentGraphicsDriver();
  if (current && current == GLFlat2DDriverInstance()) {
    *driver = DrawingDriver::OpenGL;
  } else if (current && current == GLES2Flat2DDriverInstance()) {
    *driver = DrawingDriver::OpenGLES2;
  } else {
    return false;
  }
  return true;
}

const char* DrawingDriverName(DrawingDriver driver) {
  return driver == DrawingDriver::OpenGL ? "gl1" : "gles2";
}

bool DrawingDriverOfName(const char* name, DrawingDriver* driver) {
  for (DrawingDriver d : {DrawingDriver::OpenGL, DrawingDriver::OpenGLES2}) {
    if (name && std::strcmp(name, DrawingDriverName(d)) == 0) {
      *driver = d;
      return true;
    }
  }
  return false;
}

void ResetDrawLayerForTests() {
  ResetDrawForTests();
  ResetImagesForTests();
  ResetFontsForTests();
  ResetGLFlat2DDriverForTests();
  ResetGLImageFramesForTests();
  ResetGLES2Flat2DDriverForTests();
  ResetGLES2ImageFramesForTests();
  initialised = false;
  chosen = false;
}

}  // namespace engine
