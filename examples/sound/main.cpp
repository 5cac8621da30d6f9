// The program: the engine starts (in the program's folder, where data/
// is), runs SoundMain and ends with its exit code.
#include <climber/engine.h>

#include "sound.h"

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, SoundMain); }
