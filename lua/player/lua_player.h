// The player of a game written in Lua: a folder with a main.lua (and
// optionally a conf.lua) run on the engine.
//
//   conf.lua   run first, in a table of its own: it may set `title`, `width`,
//              `height` and `hertz` (the display opened before main.lua runs;
//              800 x 600 at 60 frames a second otherwise)
//   main.lua   run next, with the engine's functions as globals. Either it
//              loops itself (while ... do ... FlipGraphics() end) and the game
//              ends when it returns, or it defines callbacks, which the player
//              calls frame by frame: load(), update(dt) with dt in seconds,
//              draw() (after a Cls), keypressed(key, repeated),
//              keyreleased(key), textinput(text), mousepressed(x, y, button),
//              mousereleased(x, y, button), mousemoved(x, y), wheelmoved(notches),
//              padpressed(pad, button), padreleased(pad, button),
//              padconnected(pad), paddisconnected(pad), and quit() when the
//              window is closed (the game ends after it; EndProgram() ends it
//              at any time).
//
// The game's folder is the working directory while it runs, so that it reads
// its files by their names there (LoadImage("ball.png")). The global table
// `arg` holds the game's arguments from 1 on (arg[0]: the folder as given),
// as Lua's own interpreter gives a script its command line.
// `require("name")` runs name.lua of the game's folder (dots are folders)
// once and gives what it returned. An error stops the game and shows the
// error screen: the message and the traceback, also on standard error;
// Escape ends the program with exit code -1, R reloads. F5 reloads the game
// from its files at any time without closing the window, and so does a
// change to any of its .lua files when `watch` is on.
//
// A game may come packed in a zip archive, with main.lua at its root or in
// its one top folder, when the options say how to open one (climber-lua's
// do; a packaged game's program runs its own folder and carries no
// unpacker): it runs from a private temporary folder the archive is
// unpacked into (lua/player/game_archive.h says what an archive may hold),
// removed when the player ends. A reload unpacks the archive again, and
// `watch` looks at the archive's file. A folder or archive that cannot be
// opened throws RuntimeError ("cannot open the game 'x.zip': ...").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lua/lua_state.h"

namespace engine {

// A game packed in one file, unpacked into a folder for each run.
class TPackedGame {
public:
  virtual ~TPackedGame() = default;
  // The folder where main.lua is.
  virtual const std::string& gameDir() const = 0;
  // Unpacks it again (a reload); gameDir() may change.
  virtual void Unpack() = 0;
  // Whether the file changed since it was last unpacked.
  virtual bool Changed() const = 0;
};

struct TLuaPlayerOptions {
  std::string gameDir;  // the folder of main.lua, or a zip archive of the game
  // Opens a game packed in a file (OpenGameArchive, for zip archives);
  // without it, a file is not a game.
  std::unique_ptr<TPackedGame> (*openPacked)(const std::string& path) = nullptr;
  std::vector<std::string> gameArgs;  // the game's arguments: arg[1], arg[2], ...
  bool watch = false;  // reload when a .lua file of the folder, or the archive, changes
  TLuaLimits limits;
};

// Runs the game in `options.gameDir` until it ends (the program's main).
void RunLuaGame(const TLuaPlayerOptions& options);

}  // namespace engine
