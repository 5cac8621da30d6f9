// The player: the display from conf.lua, main.lua in either loop style,
// the callbacks fed by the event chain, require over the game's folder,
// reloading (F5, R on the error screen, a changed file with watch on), a
// zipped game unpacked for each run, and the error screen.
#include "lua/player/lua_player.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/key_codes.h"
#include "base/unicode.h"
#include "display/app_values.h"
#include "display/clock.h"
#include "display/events.h"
#include "display/gamepads.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "io/files.h"
#include "io/io_error.h"
#include "io/path.h"
#include "lua/bridge.h"
#include "lua/player/error_screen.h"
#include "lua/player/game_folder.h"
#include "lua/type_registry.h"

namespace engine {

namespace {

// Thrown (from a present, or the frame loop) to start the game again from
// its files; it passes the script's frames as an end of the program does.
struct TReloadRequest {};

struct TGameConf {
  std::string title = "Climber Lua game";
  int width = 800, height = 600, hertz = 60;
};

// The drawing state as the display opened with it, put back at a reload.
struct TDrawingDefaults {
  int color[3] = {}, clsColor[3] = {}, viewport[4] = {};
  float alpha = 1, lineWidth = 1, rotation = 0, origin[2] = {}, handle[2] = {}, scale[2] = {1, 1};
  int blend = 0;

  void Take() {
    GetColor(&color[0], &color[1], &color[2]);
    GetClsColor(&clsColor[0], &clsColor[1], &clsColor[2]);
    GetViewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
    alpha = GetAlpha();
    lineWidth = GetLineWidth();
    rotation = GetRotation();
    GetOrigin(&origin[0], &origin[1]);
    GetHandle(&handle[0], &handle[1]);
    GetScale(&scale[0], &scale[1]);
    blend = GetBlend();
  }
  void Put() const {
    SetColor(color[0], color[1], color[2]);
    SetClsColor(clsColor[0], clsColor[1], clsColor[2]);
    SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    SetAlpha(alpha);
    SetLineWidth(lineWidth);
    SetRotationScale(rotation, scale[0], scale[1]);
    SetOrigin(origin[0], origin[1]);
    SetHandle(handle[0], handle[1]);
    SetBlend(blend);
    SetImageFont(nullptr);
  }
};

// What the player keeps while a game runs: reached from Lua's require and
// from the hooks.
struct TPlayerState {
  TGameFolder* folder = nullptr;
  TPackedGame* archive = nullptr;  // a packed game's, unpacked into `folder`
  TLuaState* lua = nullptr;        // the game's interpreter, while it runs
  bool watch = false;
  bool checkReload = true;  // off on the error screen, which reloads itself
  int nextWatch = 0;
  std::deque<std::shared_ptr<TEvent>> events;

  // What watch looks at: a folder's .lua files, or a zipped game's archive.
  bool GameChanged() const { return archive ? archive->Changed() : folder->ScriptsChanged(); }
};
TPlayerState* player = nullptr;

const char* const kLoaded = "climber.loaded";

// require(name): name.lua of the game's folder (a.b is a/b.lua), run once.
int Require(lua_State* L) {
  const std::string name = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  lua_getfield(L, LUA_REGISTRYINDEX, kLoaded);
  lua_getfield(L, 2, name.c_str());
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  std::string file = name;
  for (char& c : file) {
    if (c == '.') c = '/';
  }
  file += ".lua";
  std::optional<std::string> source;
  if (file.find("..") == std::string::npos && !file.starts_with("/"))
    source = player->folder->Read(file);
  if (!source)
    return luaL_error(L, "module '%s' not found: no file '%s' in the game's folder", name.c_str(),
                      file.c_str());
  const std::string chunk = "@" + file;
  if (luaL_loadbuffer(L, source->data(), source->size(), chunk.c_str()) != 0) return lua_error(L);
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, 2, name.c_str());
  return 1;
}

// The events the callbacks get, queued as they are emitted.
ObjectRef QueueEvent(int, const ObjectRef& data, const ObjectRef&) {
  if (auto event = std::dynamic_pointer_cast<TEvent>(data); event && player)
    player->events.push_back(event);
  return data;
}

// At every present: F5, or a changed file under watch, reloads.
ObjectRef CheckReload(int, const ObjectRef& data, const ObjectRef&) {
  if (!player || !player->checkReload) return data;
  if (player->lua) player->lua->RestartInstructionCount();
  if (KeyHitCount(KeyF5) > 0) throw TReloadRequest{};
  if (player->watch) {
    const int now = MilliClock();
    if (now - player->nextWatch >= 0) {
      player->nextWatch = now + 500;
      if (player->GameChanged()) throw TReloadRequest{};
    }
  }
  return data;
}

TGameConf ReadConf(TLuaState& lua, const TGameFolder& folder) {
  TGameConf conf;
  if (!folder.Has("conf.lua")) return conf;
  const std::optional<std::string> source = folder.Read("conf.lua");
  if (!source) throw RuntimeError(LastIOError());
  lua_State* L = lua.L();
  if (luaL_loadbuffer(L, source->data(), source->size(), "@conf.lua") != 0) {
    const std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw TLuaError(message, "");
  }
  // In a table of its own, which sees the globals.
  lua_newtable(L);
  lua_newtable(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_insert(L, -3);
  lua_setfenv(L, -2);
  lua.Call(0, 0);
  auto number = [&](const char* key, int& value) {
    lua_getfield(L, -1, key);
    if (lua_isnumber(L, -1)) value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
  };
  lua_getfield(L, -1, "title");
  if (lua_isstring(L, -1)) conf.title = lua_tostring(L, -1);
  lua_pop(L, 1);
  number("width", conf.width);
  number("height", conf.height);
  number("hertz", conf.hertz);
  lua_pop(L, 1);
  return conf;
}

bool HasGlobalFunction(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const bool has = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return has;
}

void DispatchEvent(TLuaState& lua, const TEvent& event) {
  lua_State* L = lua.L();
  switch (event.id) {
    case EventKeyDown:
    case EventKeyRepeat:
      lua_getglobal(L, "keypressed");
      if (!lua_isfunction(L, -1)) break;
      lua_pushinteger(L, event.data);
      lua_pushboolean(L, event.id == EventKeyRepeat);
      lua.Call(2, 0);
      return;
    case EventKeyUp: lua.CallGlobal("keyreleased", {static_cast<double>(event.data)}); return;
    case EventKeyChar: {
      lua_getglobal(L, "textinput");
      if (!lua_isfunction(L, -1)) break;
      const std::string text = Utf8OfUtf16(std::u16string(1, static_cast<char16_t>(event.data)));
      lua_pushlstring(L, text.data(), text.size());
      lua.Call(1, 0);
      return;
    }
    case EventMouseDown:
      lua.CallGlobal("mousepressed", {double(event.x), double(event.y), double(event.data)});
      return;
    case EventMouseUp:
      lua.CallGlobal("mousereleased", {double(event.x), double(event.y), double(event.data)});
      return;
    case EventMouseMove: lua.CallGlobal("mousemoved", {double(event.x), double(event.y)}); return;
    case EventMouseWheel: lua.CallGlobal("wheelmoved", {double(event.data)}); return;
    case EventPadButtonDown:
      lua.CallGlobal("padpressed", {double(event.x), double(event.data)});
      return;
    case EventPadButtonUp:
      lua.CallGlobal("padreleased", {double(event.x), double(event.data)});
      return;
    case EventPadConnect: lua.CallGlobal("padconnected", {double(event.x)}); return;
    case EventPadDisconnect: lua.CallGlobal("paddisconnected", {double(event.x)}); return;
    default: return;
  }
  lua_pop(L, 1);
}

// The frame loop of a game of callbacks, until the window is closed or the
// game ends the program.
void RunCallbacks(TLuaState& lua, int builtinLoad) {
  // The callback load() takes the name of Lua's own load(func): it is the
  // game's when main.lua defined it.
  lua_State* L = lua.L();
  lua_getglobal(L, "load");
  lua_rawgeti(L, LUA_REGISTRYINDEX, builtinLoad);
  const bool own = !lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  if (own) lua.CallGlobal("load");
  int last = MilliClock();
  for (;;) {
    PollSystem();
    while (!player->events.empty()) {
      const std::shared_ptr<TEvent> event = player->events.front();
      player->events.pop_front();
      DispatchEvent(lua, *event);
    }
    if (AppTerminateRequested()) {
      lua.CallGlobal("quit");
      return;
    }
    const int now = MilliClock();
    lua.CallGlobal("update", {(now - last) / 1000.0});
    last = now;
    Cls();
    lua.CallGlobal("draw");
    FlipGraphics(-1);
  }
}

// One run of the game from its files; returns normally when the game ends.
void RunOnce(TGameFolder& folder, const TLuaPlayerOptions& options, const TGameConf& conf) {
  TLuaState lua(options.limits, &TTypeRegistry::Engine());
  struct Current {
    explicit Current(TLuaState* lua) { player->lua = lua; }
    ~Current() { player->lua = nullptr; }
  } current(&lua);
  lua_State* L = lua.L();
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kLoaded);
  lua_register(L, "require", Require);
  lua_newtable(L);
  lua_pushstring(L, conf.title.c_str());
  lua_setfield(L, -2, "title");
  lua_pushinteger(L, conf.width);
  lua_setfield(L, -2, "width");
  lua_pushinteger(L, conf.height);
  lua_setfield(L, -2, "height");
  lua_pushinteger(L, conf.hertz);
  lua_setfield(L, -2, "hertz");
  lua_setglobal(L, "conf");
  PushStrings(L, options.gameArgs);
  lua_pushstring(L, options.gameDir.c_str());
  lua_rawseti(L, -2, 0);
  lua_setglobal(L, "arg");
  lua_getglobal(L, "load");
  const int builtinLoad = luaL_ref(L, LUA_REGISTRYINDEX);
  const std::optional<std::string> main = folder.Read("main.lua");
  if (!main && player->archive)
    throw TLuaError("no main.lua in the game's archive, at its root or in its one top folder", "");
  if (!main) throw TLuaError("no main.lua in the game's folder: " + LastIOError(), "");
  lua.Run(*main, "main.lua");
  if (HasGlobalFunction(L, "update") || HasGlobalFunction(L, "draw"))
    RunCallbacks(lua, builtinLoad);
}

}  // namespace

void RunLuaGame(const TLuaPlayerOptions& options) {
  // A file is a zipped game, unpacked into a temporary folder that goes
  // when the player ends (after the working directory is back).
  std::unique_ptr<TPackedGame> archive;
  if (FileType(options.gameDir) == PathType::File) {
    if (!options.openPacked)
      throw RuntimeError("cannot open the game's folder '" + options.gameDir + "': it is a file");
    archive = options.openPacked(options.gameDir);
  }
  // The game reads its files by their names in its folder: the working
  // directory is the folder while it runs (and what it was again after).
  std::error_code error;
  const std::filesystem::path gameDir =
      archive ? PathOfUtf8(archive->gameDir())
              : std::filesystem::absolute(options.gameDir.empty() ? "." : options.gameDir, error);
  const std::filesystem::path before = std::filesystem::current_path(error);
  std::filesystem::current_path(gameDir, error);
  if (error)
    throw RuntimeError("cannot open the game's folder '" + options.gameDir +
                       "': " + error.message());
  struct Back {
    std::filesystem::path to;
    ~Back() {
      std::error_code ignored;
      std::filesystem::current_path(to, ignored);
    }
  } back{before};
  TGameFolder folder(archive ? archive->gameDir() : gameDir.string());
  TPlayerState state;
  state.folder = &folder;
  state.archive = archive.get();
  state.watch = options.watch;
  player = &state;
  struct Hooks {
    Hooks() {
      AddHookFunction(EmitEventHook(), QueueEvent, nullptr, 0);
      AddHookFunction(FlipHook(), CheckReload, nullptr, 0);
    }
    ~Hooks() {
      RemoveHookFunction(EmitEventHook(), QueueEvent, nullptr);
      RemoveHookFunction(FlipHook(), CheckReload, nullptr);
      player = nullptr;
    }
  } hooks;
  if (options.watch && !archive) folder.ScriptsChanged();  // what the files are now

  TGameConf conf;
  {
    TLuaState lua(options.limits, &TTypeRegistry::Engine());
    try {
      conf = ReadConf(lua, folder);
    } catch (const TLuaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      throw;
    }
  }
  SetAppTitle(conf.title);
  if (!OpenGraphics(conf.width, conf.height, 0, conf.hertz, 0)) {
    throw RuntimeError("cannot open the game's display: " + LastGraphicsError());
  }
  TDrawingDefaults defaults;
  defaults.Take();
  for (bool reload = false;; reload = true) {
    try {
      // A zipped game is read again from its archive; a refused or broken
      // one shows its reason on the error screen.
      if (reload && archive) {
        try {
          archive->Unpack();
        } catch (const RuntimeError& e) {
          throw TLuaError(e.what(), "");
        }
        std::filesystem::current_path(PathOfUtf8(archive->gameDir()), error);
        folder = TGameFolder(archive->gameDir());
      }
      RunOnce(folder, options, conf);
      return;
    } catch (const TReloadRequest&) {
    } catch (const TLuaError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::fflush(stderr);
      defaults.Put();
      state.checkReload = false;
      const TErrorScreenChoice choice = ShowErrorScreen(
          e.message(), e.traceback(), [&] { return options.watch && state.GameChanged(); });
      state.checkReload = true;
      if (choice == TErrorScreenChoice::Quit) throw ProgramEnd{-1};
    }
    state.events.clear();
    defaults.Put();
    FlushKeyState();
    FlushMouseState();
  }
}

}  // namespace engine
