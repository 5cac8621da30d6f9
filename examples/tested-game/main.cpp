// The program: the engine starts, runs the game, and ends with its exit code.
#include <climber/engine.h>

#include "square_game.h"

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, square_game::GameMain); }
