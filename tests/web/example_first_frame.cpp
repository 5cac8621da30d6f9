// An example's first frame on the virtual host: its main function (named by
// EXAMPLE_MAIN, declared in EXAMPLE_HEADER), or for a game in Lua the
// engine's Lua player with its game folder (EXAMPLE_LUA_FOLDER), run from
// the clock the web test pins the page's at, and its first present written
// as <folder>/present_000000.png. The web build of the same example must
// show the same picture.
//   example_first_frame <folder>   (run in the example's build folder, where
//                                   its files are)
#include <climber/engine.h>
#include <climber/testing/scripted_run.h>
#include <cstdio>

#ifdef EXAMPLE_LUA_FOLDER
#include <climber/lua/player/lua_player.h>

void ExampleMain() {
  engine::TLuaPlayerOptions options;
  options.gameDir = EXAMPLE_LUA_FOLDER;
  engine::RunLuaGame(options);
}
#define EXAMPLE_MAIN ExampleMain
#else
#include EXAMPLE_HEADER
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: example_first_frame <folder for the PNG>\n");
    return 2;
  }
  engine::testing::ScriptedRun run;
  run.startClock = 1000;
  run.presents = 1;
  run.pngPresents = {0};
  run.pngDir = argv[1];
  const engine::testing::RunResult result = engine::testing::RunScripted(run, EXAMPLE_MAIN);
  if (result.how != engine::testing::RunEnd::Stopped || result.presents != 1) {
    std::fprintf(stderr,
                 "example_first_frame: the run made %lld presents and did not stop at the first\n",
                 result.presents);
    return 1;
  }
  return 0;
}
