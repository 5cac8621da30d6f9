// The drawing layer as a whole: its start-up and its reset for tests. The
// program's start-up (app/program.h) calls these, after the display layer's.
#pragma once

namespace engine {

// Selects the OpenGL drawing driver when OpenGL graphics are usable. Runs
// once; the display layer must have started.
void InitDrawLayer();

// Forgets the drawing state, the default font, the images' and fonts' module
// state and the OpenGL backends' caches (tests).
void ResetDrawLayerForTests();

}  // namespace engine
