// The drawing layer as a whole: its start-up, the choice of drawing driver,
// and its reset for tests. The program's start-up (app/program.h) calls
// these, after the display layer's.
#pragma once

namespace engine {

// Registers the drawing drivers, oldest first; the last one registered is the
// driver in use. The OpenGL 1.1 driver registers wherever the host makes
// compatibility contexts; the OpenGL ES 2.0 driver registers after it, and
// only where that one could not (a browser, a system with OpenGL ES alone).
// Runs once; the display layer must have started.
void InitDrawLayer();

enum class DrawingDriver { OpenGL, OpenGLES2 };
// Before start-up: InitDrawLayer selects this driver instead of asking the
// host which one it can serve (which costs a throwaway OpenGL context); a
// host that cannot serve it makes OpenGraphics fail with the reason. A
// driver this build lacks is not chosen. Tools that take a driver on their
// command line call it.
void ChooseDrawingDriver(DrawingDriver driver);
// Selects a drawing driver by name (tools and tests ask for one after
// start-up; the selection applies to displays opened after it). False, and
// nothing changes, when this build or host has no such driver.
bool SelectDrawingDriver(DrawingDriver driver);
// The drawing driver in use, by name; false when none is.
bool SelectedDrawingDriver(DrawingDriver* driver);
// "gl1" and "gles2", the names tools take on their command line.
const char* DrawingDriverName(DrawingDriver driver);
bool DrawingDriverOfName(const char* name, DrawingDriver* driver);

// Forgets the drawing state, the default font, the images' and fonts' module
// state and the OpenGL backends' caches (tests).
void ResetDrawLayerForTests();

}  // namespace engine
