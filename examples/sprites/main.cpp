// The program: the engine starts, runs SpritesMain and ends with its exit
// code.
#include <climber/engine.h>

#include "sprites.h"

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, sprites::SpritesMain); }
