// Costs of text and tiled images on the offscreen OpenGL renderer (Mesa's
// software rasteriser), with each drawing driver in turn (the last argument:
// 0 OpenGL 1.1, 1 OpenGL ES 2.0), each iteration finished with glFinish so
// that the rasterising is counted: 1,000 characters of text in the built-in font at
// scale 1 and 2, and 100 DrawImageTiled calls over the 800x600 viewport with
// the game's two images (a 300x300 tile and a 100x600 strip, both filtered),
// and 100 calls into ledge-sized viewports as the game draws its ledges.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "display/graphics.h"
#include "draw/draw_layer.h"
#include "draw/flat2d.h"
#include "draw/image.h"
#include "host/virtual/virtual_host.h"

namespace {

using namespace engine;

// The driver a benchmark runs with: its last argument, here the one at
// `index`.
int DriverArgument(const benchmark::State& state, int index) {
  return static_cast<int>(state.range(static_cast<std::size_t>(index)));
}

// Opens the 800x600 display with the benchmark's driver, once for every run
// of benchmarks with that driver.
void OpenDisplay(const benchmark::State& state, int driverIndex) {
  static int open = -1;
  const int driver = DriverArgument(state, driverIndex);
  if (open == driver) return;
  if (open < 0) host::InstallHost(host::MakeVirtualHost(0, {}));
  CloseOpenedGraphics();
  ResetModulesForTests();
  ChooseDrawingDriver(driver == 0 ? DrawingDriver::OpenGL : DrawingDriver::OpenGLES2);
  InitModules();
  if (!OpenGraphics(800, 600, 0, 60, 0)) std::abort();
  SetBlend(BlendAlpha);
  open = driver;
}

// What the driver holds back goes to OpenGL, and OpenGL finishes it.
void Finish() {
  FlushDrawing();
  glFinish();
}

std::string DriverLabel(const benchmark::State& state, int driverIndex,
                        const std::string& what = "") {
  const bool es2 = DriverArgument(state, driverIndex) != 0;
  return std::string(es2 ? "ES 2.0" : "OpenGL 1.1") + (what.empty() ? "" : ", " + what);
}

ImageRef Picture(int w, int h) {
  auto p = TPixmap::Create(w, h, PixelFormatRGBA8888, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p->WritePixel(x, y,
                    static_cast<int>(0xFF000000u | (x * 3 & 255) << 16 | (y & 255) << 8 | 90));
  return LoadImage(p, -1);
}

// 25 lines of 40 characters, every one on the screen (at scale 2 the lower
// lines wrap round to the top and overlap).
void BM_Text1000Chars(benchmark::State& state) {
  OpenDisplay(state, 1);
  const float scale = static_cast<float>(state.range(0));
  const std::u16string line = u"Height: 1234m  The quick brown fox jumps";
  SetScale(scale, scale);
  for (auto _ : state) {
    for (int i = 0; i < 25; ++i) DrawText(line, 0, std::fmod(i * 16 * scale, 600 - 16 * scale));
    Finish();
  }
  SetScale(1, 1);
  state.SetLabel(DriverLabel(state, 1));
  state.counters["chars/s"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Text1000Chars)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// 100 calls covering the whole viewport; range(0) selects the image.
void BM_Tiled100(benchmark::State& state) {
  OpenDisplay(state, 1);
  const ImageRef image = state.range(0) == 0 ? Picture(300, 300) : Picture(100, 600);
  DrawImageTiled(image, 0, 0, 0);  // the texture is made once, outside the timing
  Finish();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) DrawImageTiled(image, 10.5f * i, 3.0f * i, 0);
    Finish();
  }
  state.SetLabel(DriverLabel(state, 1,
                             state.range(0) == 0 ? "300x300 tile, 9-16 quads per call"
                                                 : "100x600 strip, 8-18 quads per call"));
}
BENCHMARK(BM_Tiled100)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The game's ledge pattern: a viewport narrowed to a 100x25 ledge, then tiled.
void BM_Tiled100IntoLedges(benchmark::State& state) {
  OpenDisplay(state, 0);
  const ImageRef tile = Picture(300, 300);
  DrawImageTiled(tile, 0, 0, 0);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      SetViewport((i * 70) % 700, (i * 37) % 575, 100, 25);
      DrawImageTiled(tile, 10, static_cast<float>(i * 5), 0);
    }
    SetViewport(0, 0, 800, 600);
    Finish();
  }
  state.SetLabel(DriverLabel(state, 0));
}
BENCHMARK(BM_Tiled100IntoLedges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For scale: one untextured and one textured quad over the whole display.
void BM_FullScreenQuad(benchmark::State& state) {
  OpenDisplay(state, 1);
  const ImageRef strip = Picture(100, 600);
  DrawImage(strip, 0, 0, 0);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      DrawRect(0, 0, 800, 600);
    } else {
      DrawImageStretched(strip, 0, 0, 800, 600, 0);
    }
    Finish();
  }
  state.SetLabel(DriverLabel(state, 1, state.range(0) == 0 ? "DrawRect" : "DrawImageStretched"));
}
BENCHMARK(BM_FullScreenQuad)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
