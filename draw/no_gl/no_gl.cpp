// The web build has no OpenGL 1.1 drawing driver: a page gets WebGL 1
// (OpenGL ES 2.0) contexts only, and the ES 2.0 driver draws there.
#include "draw/gl/gl_flat2d_driver.h"
#include "draw/gl/gl_image_frame.h"

namespace engine {

TGLFlat2DDriver* GLFlat2DDriverInstance() { return nullptr; }
long long GLDrawCalls() { return 0; }
void ResetGLFlat2DDriverForTests() {}
void ResetGLImageFramesForTests() {}

}  // namespace engine
