// The program: the engine starts (in the program's folder, where data/
// is), runs AssetsMain and ends with its exit code.
#include <climber/engine.h>

#include "assets.h"

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, AssetsMain); }
