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
#include "draw/pixmap_loader.h"

namespace engine {
namespace {

bool initialised = false;
bool chosen = false;  // ChooseDrawingDriver was called
DrawingDriver choice = DrawingDriver::OpenGL;

// The build's driver of that name (null when the build has none).
TFlat2DDriver* InstanceOf(DrawingDriver driver) {
  if (driver == DrawingDriver::OpenGL) return GLFlat2DDriverInstance();
  return GLES2Flat2DDriverInstance();
}

// The driver of that name where the host can serve it, else null.
TFlat2DDriver* UsableDriverOf(DrawingDriver driver) {
  TGLGraphicsDriver* window =
      driver == DrawingDriver::OpenGL ? GLGraphicsDriver() : GLES2GraphicsDriver();
  TFlat2DDriver* drawing = InstanceOf(driver);
  return drawing && window->Usable() ? drawing : nullptr;
}

}  // namespace

void InitDrawLayer() {
  if (initialised) return;
  initialised = true;
  // Each drawing driver wraps an OpenGL graphics driver (it opens, presents
  // and closes displays through it), so it is selected after the one the
  // display layer selected, and is the driver the program draws with.
  TFlat2DDriver* driver = chosen ? InstanceOf(choice) : nullptr;
  if (!driver) driver = UsableDriverOf(DrawingDriver::OpenGL);
  if (!driver) driver = UsableDriverOf(DrawingDriver::OpenGLES2);
  if (driver) SelectGraphicsDriver(driver, GraphicsBackBuffer);
  // A batching driver's drawing reaches OpenGL before each present and wait.
  AddBeforeShowFunction(FlushDrawing);
}

void ChooseDrawingDriver(DrawingDriver driver) {
  chosen = true;
  choice = driver;
}

bool SelectDrawingDriver(DrawingDriver driver) {
  TFlat2DDriver* usable = UsableDriverOf(driver);
  if (!usable) return false;
  SelectGraphicsDriver(usable, GraphicsBackBuffer);
  return true;
}

bool SelectedDrawingDriver(DrawingDriver* driver) {
  TGraphicsDriver* current = CurrentGraphicsDriver();
  for (DrawingDriver d : {DrawingDriver::OpenGL, DrawingDriver::OpenGLES2}) {
    if (current && current == InstanceOf(d)) {
      *driver = d;
      return true;
    }
  }
  return false;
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
  ResetPixmapLoadersForTests();
  ResetGLFlat2DDriverForTests();
  ResetGLImageFramesForTests();
  ResetGLES2Flat2DDriverForTests();
  ResetGLES2ImageFramesForTests();
  initialised = false;
  chosen = false;
}

}  // namespace engine
