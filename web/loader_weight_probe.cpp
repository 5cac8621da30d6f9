// What each of the engine's file loaders adds to a page (the web benchmark
// prints it): a program that opens its display, draws a line of the built-in
// font and presents once, built once without any loader and once with each,
// as WEIGHT_LOADS says (none, images, fonts, sounds, all three). The file it
// asks for is not there: what counts is the loader the call brings in.
#include "app/engine.h"

#define WEIGHT_IS(kind) (WEIGHT_LOADS_##kind + 0)

int main(int argc, char** argv) {
  return engine::RunProgram(argc, argv, [] {
    if (!engine::OpenGraphics(320, 200, 0, 60, 0)) return;
#if WEIGHT_IS(images)
    engine::LoadImage("missing.png", 0);
#elif WEIGHT_IS(fonts)
    engine::LoadImageFont("missing.ttf", 16, 0);
#elif WEIGHT_IS(sounds)
    engine::LoadSound("missing.wav", 0);
#elif WEIGHT_IS(all)
    engine::LoadImage("missing.png", 0);
    engine::LoadImageFont("missing.ttf", 16, 0);
    engine::LoadSound("missing.wav", 0);
#endif
    engine::DrawText("weight", 0, 0);
    engine::FlipGraphics(-1);
  });
}
