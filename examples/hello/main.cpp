// The program: the engine starts, runs HelloMain and ends with its exit
// code (0, or -1 after an error, whose message goes to standard error).
#include <climber/engine.h>

#include "hello.h"

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, HelloMain); }
