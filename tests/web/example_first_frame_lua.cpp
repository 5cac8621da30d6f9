// A Lua example's first frame on the virtual host: the engine's Lua player
// with the example's game folder (EXAMPLE_LUA_FOLDER), run from the clock
// the web test pins the page's at, and its first present written as
// <folder>/present_000000.png. The web build of the same example must show
// the same picture.
//   example_first_frame <folder>   (run in the example's build folder, where
//                                   its game folder is)
#include <climber/engine.h>
#include <climber/lua/player/lua_player.h>
#include <climber/testing/scripted_run.h>
#include <cstdio>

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
  engine::TLuaPlayerOptions options;
  options.gameDir = EXAMPLE_LUA_FOLDER;
  const engine::testing::RunResult result =
      engine::testing::RunScripted(run, [&] { engine::RunLuaGame(options); });
  if (result.how != engine::testing::RunEnd::Stopped || result.presents != 1) {
    std::fprintf(stderr,
                 "example_first_frame: the run made %lld presents and did not stop at the first\n",
                 result.presents);
    return 1;
  }
  return 0;
}
