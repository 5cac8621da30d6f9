// Runs the real game on the virtual host (virtual clock, scripted keys, real
// OpenGL through SDL's offscreen driver) and calls the test at every present,
// before the buffers are swapped, so that the test can read the game state and
// the back buffer, change the state, or stop the run.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "display/clock.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "draw/draw_layer.h"
#include "draw/font.h"
#include "game/climber.h"
#include "game/state.h"
#include "host/virtual/virtual_host.h"

namespace game::testing {

using Rgb = std::array<int, 3>;

// What the test is told at each present.
struct Present {
  int index = 0;  // 1, 2, ...: every present, the display's own first two included
  Screen screen = Screen::Start;
  int clock = 0;  // the virtual clock
};

// Returns false to stop the run.
using PresentFunction = std::function<bool(const Present&)>;

enum class Ended { Stopped, ProgramEnded, Failed };

struct RunResult {
  Ended how = Ended::Failed;
  int code = 0;       // ProgramEnded: the exit code
  std::string error;  // Failed: the error's text
  int presents = 0;
};

namespace detail {
struct StopRun {};
struct Run {
  PresentFunction onPresent;
  int presents = 0;
};
inline Run& CurrentRun() {
  static Run run;
  return run;
}
inline engine::ObjectRef OnFlip(int, const engine::ObjectRef& data, const engine::ObjectRef&) {
  Run& run = CurrentRun();
  const Present present{++run.presents, GameState().screen, engine::MilliClock()};
  if (run.onPresent && !run.onPresent(present)) throw StopRun{};
  return data;
}
}  // namespace detail

// How a run is set up beyond its clock and script.
struct RunSetup {
  // The drawing driver to select after start-up; by default the game's own.
  std::optional<engine::DrawingDriver> driver;
  // The host plays a machine without OpenGL compatibility contexts.
  bool noCompatibilityContext = false;
};

// Runs the game from a fresh start until the test stops it or the program
// ends, then closes everything.
inline RunResult RunGame(int startClock, const std::string& script, PresentFunction onPresent,
                         const RunSetup& setup = {}) {
  engine::ResetModulesForTests();
  ResetGameStateForTests();
  auto host = engine::host::MakeVirtualHost(startClock, engine::host::ParseVirtualScript(script));
  if (setup.noCompatibilityContext) host->RefuseGLApi(engine::host::GLApi::Compatibility);
  engine::host::InstallHost(std::move(host));
  engine::InitModules();
  if (setup.driver && !engine::SelectDrawingDriver(*setup.driver)) {
    RunResult refused;
    refused.error = std::string("no ") + engine::DrawingDriverName(*setup.driver) + " driver";
    return refused;
  }
  detail::CurrentRun() = {std::move(onPresent), 0};
  engine::AddHookFunction(engine::FlipHook(), detail::OnFlip, nullptr, 0);

  RunResult result;
  try {
    GameMain();
  } catch (const detail::StopRun&) {
    result.how = Ended::Stopped;
  } catch (const engine::ProgramEnd& end) {
    result.how = Ended::ProgramEnded;
    result.code = end.code;
  } catch (const std::exception& error) {
    result.error = error.what();
  }
  result.presents = detail::CurrentRun().presents;
  detail::CurrentRun() = {};
  // Images go while their display still exists.
  ResetGameStateForTests();
  engine::ResetModulesForTests();
  return result;
}

// The back buffer's colour at (x, y), y down.
inline Rgb Pixel(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// Which pixels of the rectangle are pure white, row by row.
inline std::vector<bool> WhiteMask(int x, int y, int w, int h) {
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, 600 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  std::vector<bool> mask(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const uint8_t* p = &raw[(static_cast<size_t>(h - 1 - row) * w + col) * 4];
      mask[static_cast<size_t>(row) * w + col] = p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  }
  return mask;
}

// Where the built-in font puts white pixels for `text` drawn at the top-left
// of a w x h rectangle at the given whole-number scale.
inline std::vector<bool> TextMask(const std::string& text, int scale, int w, int h) {
  std::vector<bool> mask(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < text.size(); ++i) {
    const int glyph = text[i] - 32;
    for (int row = 0; row < 16; ++row) {
      const int bits = engine::BuiltinFontBitmap[row * 96 + glyph];
      for (int col = 0; col < 8; ++col) {
        if (!(bits & (1 << col))) continue;
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            const int x = (static_cast<int>(i) * 8 + col) * scale + sx, y = row * scale + sy;
            if (x < w && y < h) mask[static_cast<size_t>(y) * w + x] = true;
          }
        }
      }
    }
  }
  return mask;
}

}  // namespace game::testing
