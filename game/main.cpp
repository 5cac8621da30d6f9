// climber: the program's entry point.
#include "app/program.h"
#include "game/climber.h"

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, game::GameMain); }
