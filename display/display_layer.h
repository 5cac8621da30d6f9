// The display layer as a whole: its start-up, in the order its modules need,
// and its reset for tests. The program's start-up (app/program.h) calls these.
#pragma once

namespace engine {

// Starts the display layer's modules once, in order: events (event names,
// EmitEventHook), system (system driver, timer resolution), polled input
// (tables, not yet enabled), graphics (FlipHook); then selects the OpenGL
// graphics driver. The order decides the hook ids. The timer and the random
// generator need no start-up.
void InitDisplayLayer();

// Closes every display and puts every display module, and the program's
// values, back to their start (tests).
void ResetDisplayLayerForTests();

}  // namespace engine
