// The program of a game written in Lua, as climber_add_game(<target> LUA
// <folder>) builds it (installed with the engine's package): it plays the
// game in the folder of that name beside the program, on every platform.
// CLIMBER_LUA_GAME_FOLDER names the folder.
#include "app/program.h"
#include "display/app_values.h"
#include "lua/player/lua_player.h"

int main(int argc, char** argv) {
  return engine::RunProgram(argc, argv, [] {
    engine::TLuaPlayerOptions options;
    options.gameDir = engine::AppDir() + "/" CLIMBER_LUA_GAME_FOLDER;
    engine::RunLuaGame(options);
  });
}
