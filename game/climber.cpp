// The main routine: start-up, the frame loop, rounds and the game-over screen.
#include "game/climber.h"

#include <array>
#include <charconv>
#include <future>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "base/math.h"
#include "base/random.h"
#include "display/clock.h"
#include "display/full_screen_view.h"
#include "display/graphics.h"
#include "display/polled_input.h"
#include "display/timer.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "draw/image.h"
#include "game/blossoms.h"
#include "game/controls.h"
#include "game/ledges.h"
#include "game/plants.h"
#include "game/player.h"
#include "game/state.h"
#include "game/textures.h"

namespace game {

namespace {

// "<prefix><metres>m" held in place, so that the text drawn every frame
// costs no allocation. The game's texts are ASCII: one UTF-16 unit each.
class MetresText {
public:
  MetresText(std::string_view prefix, int metres) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, metres).ptr;
    for (char c : prefix) units_[size_++] = static_cast<char16_t>(c);
    for (const char* d = digits; d != end; ++d) units_[size_++] = static_cast<char16_t>(*d);
    units_[size_++] = u'm';
  }
  std::u16string_view View() const { return {units_.data(), size_}; }

private:
  std::array<char16_t, 32> units_{};
  size_t size_ = 0;
};

// Clock difference with wrap-around, as the millisecond clock wraps.
int ClockSince(int start) { return engine::WrapSub(engine::MilliClock(), start); }

void Present(Screen screen, int sync) {
  GameState().screen = screen;
  engine::FlipGraphics(sync);
}

}  // namespace

int HeightMetres() { return (600 - GameState().ViewBottom) / 10; }

void GameStartUp() {
  State& g = GameState();
  // The bricks' colours are pure arithmetic: they are worked out while the
  // display opens.
  std::future<BrickColors> brickColors = StartBrickColors();
  if (!engine::OpenGraphics(800, 600, 0, 60, 0)) {
    throw engine::RuntimeError("climber: cannot open an 800x600 OpenGL window: " +
                               engine::LastGraphicsError());
  }
  // F11 and Alt+Enter show the same picture full screen and back.
  engine::SetFullScreenKeys(1);
  g.FrameTimer = engine::StartTimer(60.0f, nullptr);
  g.RoundStart = engine::MilliClock();
  engine::SetClsColor(255, 255, 255);
  engine::SetBlend(engine::BlendAlpha);
  engine::Cls();
  PaintTextureSheet(brickColors.get());
  // The picture is read before it is presented: after a swap the back buffer
  // need not hold it any more.
  const engine::PixmapRef tile = engine::GrabPixmap(0, 0, 300, 300);
  const engine::PixmapRef strip = engine::GrabPixmap(300, 0, 100, 600);
  Present(Screen::Start, -1);
  g.TileImage = engine::LoadImage(tile, -1);
  g.StripImage = engine::LoadImage(strip, -1);

  g.LedgeList = std::make_shared<engine::TList<_R>>();
  g.BlossomList = std::make_shared<engine::TList<_B>>();
  g.PlayerX = 0;
  g.PlayerY = 1;
  g.PlayerVX = g.PlayerVY = g.PlayerAngle = 0;
  g.AirFrames = 0;
  engine::SeedRandom(g.RoundStart);
  MakeStemShapes();
  g.RowCount = 0;
  g.NextBlossomTime = 0;
  g.ClimbRate = 50;
}

void RoundReset() {
  State& g = GameState();
  g.ClimbRate = 50;
  g.LedgeList->Clear();
  g.BlossomList->Clear();
  g.RoundStart = engine::MilliClock();
  g.PlayerX = 300;
  g.PlayerY = 480;
  std::make_shared<_R>()->_C(160, 0, 40, 500, 0);
  g.LeftWall = g.LedgeList->Last();
  std::make_shared<_R>()->_C(600, 0, 40, 500, 0);
  g.RightWall = g.LedgeList->Last();
  std::make_shared<_R>()->_C(0, 500, 800, 100, 0);  // the floor
  g.RowCount = 0;
}

void GameOverScreen() {
  const State& g = GameState();
  engine::SetOrigin(0, 0);
  engine::SetColor(255, 255, 255);
  // An R (or Start) pressed before the screen appeared does not count.
  NewRoundAsked();
  const MetresText reached("You reached: ", HeightMetres());
  int blink = 0;
  while (!NewRoundAsked()) {
    engine::DrawImageTiled(g.StripImage, 0, 0, 0);
    engine::SetScale(10, 10);
    if (blink != 0) engine::DrawText(u"YOU LOST", 80, 200);
    blink = 1 - blink;
    engine::SetScale(2, 2);
    engine::DrawText(reached.View(), 280, 350);
    engine::DrawText(u"Press [R] to play again,[ESC] to quit", 100, 420);
    engine::SetScale(1, 1);
    if (QuitAsked()) engine::EndProgram();
    Present(Screen::Over, 0);
    engine::DelayMillis(200);
  }
}

void RunFrame() {
  State& g = GameState();
  if (QuitAsked() || engine::AppTerminateRequested() != 0) {
    engine::EndProgram();
  }
  engine::Cls();

  // Lose test, on the values the previous frame left. Before the first round
  // PlayerY is 1: no game-over screen then.
  if (g.PlayerY > g.ViewBottom) {
    if (g.PlayerY != 1) GameOverScreen();
    RoundReset();
  }

  g.RoundTime = static_cast<float>(ClockSince(g.RoundStart) * 0.001);
  g.ViewBottom = engine::FloatToInt(600 - static_cast<double>(g.RoundTime) * g.ClimbRate *
                                              (1 - engine::Exp(-0.1 * g.RoundTime)));
  g.LeftWall->Y1 = g.ViewBottom - 600;
  g.RightWall->Y1 = g.ViewBottom - 600;
  // Rows are made until the next would lie 100 px or more above the view.
  while (600 - 85 * g.RowCount > g.ViewBottom - 600) {
    AddLedgeRow();
    g.RowCount += 1;
  }
  g.ClimbRate = static_cast<float>(g.ClimbRate + 0.01);

  // From here on the game draws in world coordinates.
  engine::SetOrigin(0, static_cast<float>(600 - g.ViewBottom));
  DrawBackdrop();
  DrawPlayer();
  MovePlayer();

  if (g.RoundTime > g.NextBlossomTime) {
    float x = 0, y = 0, a = 0;
    _R::SPos(x, y, a);
    const double size = engine::RandomRange(10, 30);
    std::make_shared<_B>()->_C(x, y, static_cast<float>(size), a);
    g.NextBlossomTime = static_cast<float>(g.RoundTime + 0.2);
  }

  engine::SetColor(128, 128, 128);
  _R::Draw();
  DrawScenery();

  engine::SetColor(255, 255, 255);
  engine::DrawText(MetresText("Height: ", HeightMetres()).View(), 0,
                   static_cast<float>(g.ViewBottom - 600));

  engine::AwaitTimer(g.FrameTimer);
  Present(Screen::Play, 0);
}

void GameMain() {
  GameStartUp();
  for (;;) RunFrame();
}

}  // namespace game
