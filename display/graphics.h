// The graphics front end: the selected graphics driver, the current graphics
// (the target of all drawing), opening, presenting and closing the display,
// frame pacing and the graphics sequence number.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/object.h"

namespace engine {

enum GraphicsFlags : int {
  GraphicsBackBuffer = 2,
  GraphicsAlphaBuffer = 4,
  GraphicsDepthBuffer = 8,
  GraphicsStencilBuffer = 16,
  GraphicsAccumBuffer = 32,
};

class TGraphicsMode : public TObject {
public:
  int width = 0, height = 0, depth = 0, hertz = 0;
  std::string ToString() const;  // "800,600,32 60Hz"
};

class TGraphicsDriver;

class TGraphics : public TObject {
public:
  // An empty first operation: the operations that follow keep their places
  // in the slot order that derived classes and drivers are written against.
  virtual int _pad() { return 0; }
  virtual TGraphicsDriver* Driver() = 0;
  virtual int GetSettings(int* width, int* height, int* depth, int* hertz, int* flags) = 0;
  virtual int Close() = 0;
};

class TGraphicsDriver : public TObject {
public:
  virtual std::vector<TGraphicsMode> GraphicsModes() = 0;
  virtual std::shared_ptr<TGraphics> AttachGraphics(long long widget, int flags) = 0;
  virtual std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                                    int flags) = 0;
  virtual int SetGraphics(const std::shared_ptr<TGraphics>& g) = 0;
  virtual int Flip(int sync) = 0;
};

int SelectGraphicsDriver(TGraphicsDriver* driver, int defaultFlags);
TGraphicsDriver* CurrentGraphicsDriver();
std::shared_ptr<TGraphics> TryCreateGraphics(int width, int height, int depth, int hertz,
                                             int flags);
int MakeGraphicsCurrent(const std::shared_ptr<TGraphics>& g);
int CloseGraphicsObject(const std::shared_ptr<TGraphics>& g);
std::shared_ptr<TGraphics> CurrentGraphics();
int CurrentGraphicsWidth();
int CurrentGraphicsHeight();
int CurrentGraphicsDepth();
int CurrentGraphicsHertz();
int CurrentGraphicsFlags();
std::shared_ptr<TGraphics> OpenGraphics(int width, int height, int depth, int hertz, int flags);
// The display OpenGraphics opened, while it is open; null until OpenGraphics
// has made it current (after the presents that clear its buffers).
std::shared_ptr<TGraphics> OpenedGraphics();
int FlipGraphics(int sync);
int CloseOpenedGraphics();

// Before the picture is shown: functions that a layer above adds once, at its
// start-up, to hand whatever drawing it still holds back to OpenGL. They run
// at the start of every FlipGraphics (so that FlipHook and the present see
// the finished frame) and before every wait of the program (WaitSystem,
// DelayMillis): a web page shows its canvas whenever the program waits, and
// so shows every call made before. Adding a function twice adds it once.
using BeforeShowFunction = void (*)();
void AddBeforeShowFunction(BeforeShowFunction function);
void RunBeforeShowFunctions();

// Graphics modes of the selected driver (cached until the driver changes).
std::vector<TGraphicsMode> GraphicsModes();
int CountGraphicsModes();
int GetGraphicsMode(int index, int* width, int* height, int* depth, int* hertz);
int GraphicsModeExists(int width, int height, int depth, int hertz);  // 0 matches any

// The graphics sequence number: bumped whenever textures made before may be
// stale (driver selected, display opened or closed). Never 0.
int GraphicsSeq();
// A display's OpenGL context was lost and is back, empty: bumps the sequence
// number (images make their textures anew) and makes the current display
// current again (the drawing driver makes the objects of a context back from
// a loss anew).
void RestoreLostGraphics();
// The hook id run at the start of every FlipGraphics, with null data.
int FlipHook();

// Why the last attempt to make a display failed (the host's reason or the
// error raised while creating it), so that a program can say it in one line.
// Empty after a success.
std::string LastGraphicsError();
// Graphics drivers record the reason a creation failed here.
void NoteGraphicsError(const std::string& reason);

// Graphics module start-up: allocates FlipHook. Runs once. (The display
// layer's start-up then selects the OpenGL graphics driver.)
void InitGraphicsModule();

// Closes every display and puts the module back to its start (tests).
void ResetGraphicsForTests();
// Sets the graphics sequence number, to test its wrap (tests).
void SetGraphicsSeqForTests(int seq);

}  // namespace engine
