// The error screen, drawn with the built-in font (8 x 16 pixels a glyph)
// at a whole scale, so that it reads on any display.
#include "lua/player/error_screen.h"

#include <algorithm>

#include "base/key_codes.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "draw/flat2d.h"
#include "draw/font.h"

namespace engine {

// At least 8 columns, because each wrap shortens the rest of a line by columns minus two, so a
// width of two or less would never end. For example, at 8 columns a 20-character line becomes
// three lines of 8 characters each.
std::vector<std::string> ErrorScreenLines(const std::string& message, const std::string& traceback,
                                          int columns) {
  std::vector<std::string> lines;
  columns = std::max(columns, 8);
  auto add = [&](const std::string& text) {
    size_t start = 0;
    // Splits on '\n'. A trailing newline adds one empty line, and empty text adds a single empty
    // line.
    for (;;) {
      const size_t end = text.find('\n', start);
      std::string line =
          text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      std::replace(line.begin(), line.end(), '\t', ' ');
      // Long lines wrap, continued two spaces in.
      while (static_cast<int>(line.size()) > columns) {
        lines.push_back(line.substr(0, static_cast<size_t>(columns)));
        line = "  " + line.substr(static_cast<size_t>(columns));
      }
      lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  };
  add("The game stopped with an error");
  lines.emplace_back();
  add(message);
  if (!traceback.empty()) {
    lines.emplace_back();
    add(traceback);
  }
  lines.emplace_back();
  add("Escape: quit    R: reload");
  return lines;
}

TErrorScreenChoice ShowErrorScreen(const std::string& message, const std::string& traceback,
                                   const std::function<bool()>& changed) {
  // Flushed first so that keys hit before the screen showed do not pick a choice at once.
  FlushKeyState();
  const int width = CurrentGraphicsWidth(), height = CurrentGraphicsHeight();
  // Text is drawn at double size on displays of at least 1280 by 720.
  const int scale = width >= 1280 && height >= 720 ? 2 : 1;
  // Leaves a 16-pixel margin on each side. For example, 1280 pixels at scale 2 gives (1280 - 32) /
  // 16 = 78 columns.
  const int columns = (width - 32) / (8 * scale);
  const std::vector<std::string> lines = ErrorScreenLines(message, traceback, columns);
  for (;;) {
    SetClsColor(24, 32, 72);
    Cls();
    SetColor(255, 255, 255);
    SetScale(static_cast<float>(scale), static_cast<float>(scale));
    float y = 16;
    for (const std::string& line : lines) {
      // Lines below the bottom edge are not drawn, and nothing scrolls to them.
      if (y + 16 * scale > height) break;
      DrawText(line, 16, y);
      y += 16.0f * scale;
    }
    SetScale(1, 1);
    FlipGraphics(-1);
    // Each pass draws and then polls. Escape is checked before R, so hitting both quits.
    if (KeyHitCount(KeyEscape) > 0 || AppTerminateRequested()) return TErrorScreenChoice::Quit;
    if (KeyHitCount(KeyR) > 0 || KeyHitCount(KeyF5) > 0 || (changed && changed()))
      return TErrorScreenChoice::Reload;
  }
}

}  // namespace engine
