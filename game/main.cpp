// climber: the program's entry point.
#include "display/program.h"

int main(int argc, char** argv) {
  return engine::RunProgram(argc, argv, [] {});
}
