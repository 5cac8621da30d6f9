// The Windows build has no OpenGL ES 2.0 drawing driver: its host makes
// compatibility contexts only, and the OpenGL 1.1 driver draws everywhere.
#include "draw/gles2/gles2_flat2d_driver.h"
#include "draw/gles2/gles2_image_frame.h"

namespace engine {

TGLES2Flat2DDriver* GLES2Flat2DDriverInstance() { return nullptr; }
long long ES2DrawCalls() { return 0; }
void ResetGLES2Flat2DDriverForTests() {}
void ResetGLES2ImageFramesForTests() {}

}  // namespace engine
