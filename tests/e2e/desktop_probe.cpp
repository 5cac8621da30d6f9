// Desktop probe: a program on the real SDL host whose keys call what the
// desktop offers, printing each answer as a line, so that an end-to-end test
// can check the pointer, the message boxes, the choosers and opening an
// address against a real X server:
//   H hides the pointer ("Hidden"), S shows it ("Shown")
//   C asks Confirm ("Confirm <answer>"), P asks Proceed ("Proceed <answer>"),
//     both in a box titled "Question"
//   F asks for a file to open in /tmp with a filter ("File <path>"), W for a
//     file to write ("Save <path>"), D for a folder ("Folder <path>")
//   U opens an address ("URL <answer>")
//   Escape ends it.
// It also prints "Suspended" and "Resumed" as its window loses and regains
// the focus (a message box takes it).
#include <cstdio>
#include <string>

#include "app/program.h"
#include "base/error.h"
#include "display/app_values.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "draw/flat2d.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Probe() {
  engine::SetAppTitle("Desktop probe");
  if (!engine::OpenGraphics(320, 240, 0, 60, 0)) throw engine::RuntimeError("no window");
  Say("Ready");
  int suspended = 0;
  while (engine::KeyHitCount(engine::KeyEscape) == 0) {
    if (engine::IsAppSuspended() != suspended) {
      suspended = engine::IsAppSuspended();
      Say(suspended ? "Suspended" : "Resumed");
    }
    if (engine::KeyHitCount(engine::KeyH)) {
      engine::HideMouse();
      Say("Hidden");
    }
    if (engine::KeyHitCount(engine::KeyS)) {
      engine::ShowMouse();
      Say("Shown");
    }
    const bool confirm = engine::KeyHitCount(engine::KeyC) != 0;
    const bool proceed = engine::KeyHitCount(engine::KeyP) != 0;
    if (confirm || proceed) {
      engine::SetAppTitle("Question");
      const int answer = confirm ? engine::Confirm("Go on?") : engine::Proceed("Save first?", 1);
      engine::SetAppTitle("Desktop probe");
      Say((confirm ? "Confirm " : "Proceed ") + std::to_string(answer));
    }
    if (engine::KeyHitCount(engine::KeyF))
      Say("File " + engine::RequestFile("Open a picture", "Pictures:png,jpg;All:*", 0, "/tmp"));
    if (engine::KeyHitCount(engine::KeyW))
      Say("Save " + engine::RequestFile("Save the game", "", 1, "/tmp/game one.sav"));
    if (engine::KeyHitCount(engine::KeyD)) Say("Folder " + engine::RequestDir("Where to?"));
    if (engine::KeyHitCount(engine::KeyU))
      Say("URL " + std::to_string(engine::OpenURL("https://example.org/a b?x=1&y=2")));
    engine::Cls();
    engine::FlipGraphics(-1);
  }
}

}  // namespace

int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Probe); }
