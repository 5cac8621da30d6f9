// A drawing driver that draws nothing: it counts what reaches it and, when
// asked, keeps the polygons and colours, so that game logic and the drawing
// front end can be checked and timed without OpenGL. Select it with
// engine::SelectGraphicsDriver(&driver, 2) after the modules have started;
// OpenGraphics then opens an 800x600 display that exists only here.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "draw/flat2d.h"
#include "draw/image.h"
#include "draw/pixmap.h"

namespace engine::testing {

class NullFlat2DDriver;

struct DrawCounts {
  long polys = 0, plots = 0, rects = 0, frames = 0, flips = 0, clears = 0;
  long nonFiniteVertices = 0;  // polygon corners that are NaN or infinite
};

// A polygon as it reached the driver, in screen coordinates, with the colour
// it was drawn in.
struct RecordedPoly {
  std::vector<float> xy;
  std::array<int, 3> color;
};

class NullGraphics : public engine::TGraphics {
public:
  explicit NullGraphics(engine::TGraphicsDriver* driver) : driver_(driver) {}
  engine::TGraphicsDriver* Driver() override { return driver_; }
  int GetSettings(int* width, int* height, int* depth, int* hertz, int* flags) override {
    if (width) *width = 800;
    if (height) *height = 600;
    if (depth) *depth = 0;
    if (hertz) *hertz = 60;
    if (flags) *flags = engine::GraphicsBackBuffer;
    return 0;
  }
  int Close() override { return 0; }

private:
  engine::TGraphicsDriver* driver_;
};

class NullFrame : public engine::TImageFrame {
public:
  explicit NullFrame(DrawCounts* counts) : counts_(counts) {}
  int Draw(float, float, float, float, float, float, float, float, float, float) override {
    ++counts_->frames;
    return 0;
  }

private:
  DrawCounts* counts_;
};

class NullFlat2DDriver : public engine::TFlat2DDriver {
public:
  DrawCounts counts;
  bool keepPolys = false;
  std::vector<RecordedPoly> polys;
  std::array<int, 3> color{};  // as last set (unclamped)

  std::vector<engine::TGraphicsMode> GraphicsModes() override { return {}; }
  std::shared_ptr<engine::TGraphics> AttachGraphics(long long, int) override { return nullptr; }
  std::shared_ptr<engine::TGraphics> CreateGraphics(int, int, int, int, int) override {
    return engine::TFlat2DGraphics::Create(std::make_shared<NullGraphics>(this), this);
  }
  int SetGraphics(const std::shared_ptr<engine::TGraphics>& g) override {
    if (auto state = std::dynamic_pointer_cast<engine::TFlat2DGraphics>(g)) {
      state->MakeCurrent();
    } else {
      engine::TFlat2DGraphics::ClearCurrent();
    }
    return 0;
  }
  int Flip(int) override {
    ++counts.flips;
    return 0;
  }
  engine::ImageFrameRef CreateFrameFromPixmap(const engine::PixmapRef&, int) override {
    return std::make_shared<NullFrame>(&counts);
  }
  int SetBlend(int) override { return 0; }
  int SetAlpha(float) override { return 0; }
  int SetColor(int red, int green, int blue) override {
    color = {red, green, blue};
    return 0;
  }
  int SetClsColor(int, int, int) override { return 0; }
  int SetViewport(int, int, int, int) override { return 0; }
  int SetTransform(float ix, float iy, float jx, float jy) override {
    transform_ = {ix, iy, jx, jy};
    return 0;
  }
  int SetLineWidth(float) override { return 0; }
  int Cls() override {
    ++counts.clears;
    return 0;
  }
  int Plot(float, float) override {
    ++counts.plots;
    return 0;
  }
  int DrawLine(float, float, float, float, float, float) override { return 0; }
  int DrawRect(float, float, float, float, float, float) override {
    ++counts.rects;
    return 0;
  }
  int DrawOval(float, float, float, float, float, float) override { return 0; }
  int DrawPoly(const float* xy, int count, float hx, float hy, float ox, float oy) override {
    ++counts.polys;
    for (int i = 0; i < count; ++i) counts.nonFiniteVertices += !std::isfinite(xy[i]);
    if (keepPolys) {
      RecordedPoly poly{{}, color};
      for (int i = 0; i + 1 < count; i += 2) {
        const float x = xy[i] + hx, y = xy[i + 1] + hy;
        poly.xy.push_back(x * transform_[0] + y * transform_[1] + ox);
        poly.xy.push_back(x * transform_[2] + y * transform_[3] + oy);
      }
      polys.push_back(std::move(poly));
    }
    return 0;
  }
  int DrawPixmap(const engine::PixmapRef&, int, int) override { return 0; }
  engine::PixmapRef GrabPixmap(int, int, int width, int height) override {
    auto pixmap = engine::TPixmap::Create(width, height, engine::PixelFormatRGBA8888, 4);
    std::memset(pixmap->pixels, 255, static_cast<size_t>(pixmap->pitch) * height);
    return pixmap;
  }
  int SetResolution(float, float) override { return 0; }

private:
  std::array<float, 4> transform_{1, 0, 0, 1};
};

}  // namespace engine::testing
