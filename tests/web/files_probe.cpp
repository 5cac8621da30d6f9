// The files of a web page: run in the page, it reads the folder packaged
// with it (examples/assets/data, as "data/" in the program's folder) through
// the engine's loaders, writes a file and reads it back, and prints what it
// found, a line each, ending with "files probe: end". page.test.mjs reads
// the lines from the console.
#include <cstdio>
#include <string>

#include "app/program.h"
#include "font_files/font_loading.h"
#include "image_files/image_loading.h"
#include "io/file_stream.h"
#include "io/files.h"
#include "io/io_error.h"

namespace {

void Say(const std::string& line) { std::printf("files probe: %s\n", line.c_str()); }

void Probe() {
  using namespace engine;
  if (auto names = ReadDir("data")) {
    std::string list;
    for (const std::string& name : *names) list += (list.empty() ? "" : " ") + name;
    Say("data: " + list);
  }
  if (auto ball = LoadPixmap("data/ball.png"))
    Say("ball.png: " + std::to_string(ball->width) + " x " + std::to_string(ball->height));
  else
    Say(LastIOError());
  if (auto font = LoadImageFont("data/DejaVuSans.ttf", 32, 0))
    Say("DejaVuSans.ttf: height " + std::to_string(font->Height()));
  else
    Say(LastIOError());
  Say(std::string("scores.txt before: ") +
      (FileType("scores.txt") == PathType::File ? "yes" : "no"));
  if (auto out = WriteFile("scores.txt")) {
    out->WriteLine("1200 Ada");
    out->Close();
  }
  auto in = ReadFile("scores.txt");
  Say("scores.txt: " + (in ? in->ReadLine() : LastIOError()));
  Say("end");
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Probe); }
