// The drawing front end and the graphics front end against a recording
// drawing driver, without OpenGL: nothing happens without a current state,
// opening replays the state in order and clears both buffers once, the
// viewport's conversion to device pixels, what the drawing calls hand the
// driver, driver selection and the mode cache, and the sequence number.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "display/graphics.h"
#include "draw/flat2d.h"
#include "unit/fake_host.h"

namespace engine {
namespace {

// Prints with %g so log entries carry no trailing zeros: 800.0f becomes 800 and 0.25f becomes
// 0.25, which lets the tests write their expected strings as plain numbers.
std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v + 0.0f));  // -0 reads as 0
  return text;
}

class RecordingDriver;

// A display that reports the size it was made with; tests change width and height afterwards so
// the front end sees a resized display, and Close only records that it ran.
class FakeGraphics : public TGraphics {
public:
  FakeGraphics(TGraphicsDriver* driver, int w, int h, int flags)
      : driver_(driver), width(w), height(h), flags_(flags) {}
  TGraphicsDriver* Driver() override { return driver_; }
  // Every out-pointer may be null and is then skipped; depth and hertz always read 0 and the call
  // always succeeds.
  int GetSettings(int* w, int* h, int* depth, int* hertz, int* flags) override {
    if (w) *w = width;
    if (h) *h = height;
    if (depth) *depth = 0;
    if (hertz) *hertz = 0;
    if (flags) *flags = flags_;
    return 0;
  }
  int Close() override {
    closed = true;
    return 0;
  }

  TGraphicsDriver* driver_;
  int width, height, flags_;
  bool closed = false;
};

// Turns each state and drawing call into one line of text in log, so tests can compare the exact
// order and arguments the front end sent. Every call returns 0, and the mode list is whatever a
// test put in modes.
class RecordingDriver : public TFlat2DDriver {
public:
  std::vector<std::string> log;
  std::vector<TGraphicsMode> modes;
  std::shared_ptr<FakeGraphics> lastGraphics;

  void Note(const std::string& call) { log.push_back(call); }

  std::vector<TGraphicsMode> GraphicsModes() override { return modes; }
  std::shared_ptr<TGraphics> AttachGraphics(long long, int) override { return nullptr; }
  // Keeps the bare fake in lastGraphics so tests can change or inspect it after TFlat2DGraphics
  // wraps it with this driver.
  std::shared_ptr<TGraphics> CreateGraphics(int w, int h, int depth, int hertz,
                                            int flags) override {
    Note("CreateGraphics " + std::to_string(w) + " " + std::to_string(h) + " " +
         std::to_string(depth) + " " + std::to_string(hertz) + " " + std::to_string(flags));
    lastGraphics = std::make_shared<FakeGraphics>(this, w, h, flags);
    return TFlat2DGraphics::Create(lastGraphics, this);
  }
  // Anything that is not a TFlat2DGraphics, null included, logs as "SetGraphics null" and clears
  // the current state; the driver-switch test expects exactly that line.
  int SetGraphics(const std::shared_ptr<TGraphics>& g) override {
    auto state = std::dynamic_pointer_cast<TFlat2DGraphics>(g);
    Note(state ? "SetGraphics" : "SetGraphics null");
    if (state) {
      state->MakeCurrent();
    } else {
      TFlat2DGraphics::ClearCurrent();
    }
    return 0;
  }
  int Flip(int sync) override {
    Note("Flip " + std::to_string(sync));
    return 0;
  }
  ImageFrameRef CreateFrameFromPixmap(const PixmapRef&, int) override { return nullptr; }
  int SetBlend(int mode) override {
    Note("SetBlend " + std::to_string(mode));
    return 0;
  }
  int SetAlpha(float alpha) override {
    Note("SetAlpha " + Num(alpha));
    return 0;
  }
  int SetColor(int r, int g, int b) override {
    Note("SetColor " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    return 0;
  }
  int SetClsColor(int r, int g, int b) override {
    Note("SetClsColor " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    return 0;
  }
  int SetViewport(int x, int y, int w, int h) override {
    Note("SetViewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
         " " + std::to_string(h));
    return 0;
  }
  int SetTransform(float ix, float iy, float jx, float jy) override {
    Note("SetTransform " + Num(ix) + " " + Num(iy) + " " + Num(jx) + " " + Num(jy));
    return 0;
  }
  int SetLineWidth(float w) override {
    Note("SetLineWidth " + Num(w));
    return 0;
  }
  int Cls() override {
    Note("Cls");
    return 0;
  }
  int Plot(float x, float y) override {
    Note("Plot " + Num(x) + " " + Num(y));
    return 0;
  }
  int DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) override {
    Note("DrawLine " + Shape(x0, y0, x1, y1, tx, ty));
    return 0;
  }
  int DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) override {
    Note("DrawRect " + Shape(x0, y0, x1, y1, tx, ty));
    return 0;
  }
  int DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) override {
    Note("DrawOval " + Shape(x0, y0, x1, y1, tx, ty));
    return 0;
  }
  int DrawPoly(const float*, int count, float hx, float hy, float ox, float oy) override {
    Note("DrawPoly " + std::to_string(count) + " " + Num(hx) + " " + Num(hy) + " " + Num(ox) + " " +
         Num(oy));
    return 0;
  }
  int DrawPixmap(const PixmapRef&, int, int) override { return 0; }
  PixmapRef GrabPixmap(int, int, int, int) override { return nullptr; }
  int SetResolution(float w, float h) override {
    Note("SetResolution " + Num(w) + " " + Num(h));
    return 0;
  }

private:
  // Rect, oval and line share this layout: the two corner points, then the translation, six
  // numbers in all.
  static std::string Shape(float x0, float y0, float x1, float y1, float tx, float ty) {
    return Num(x0) + " " + Num(y0) + " " + Num(x1) + " " + Num(y1) + " " + Num(tx) + " " + Num(ty);
  }
};

// Each test starts from a fake host and reset modules, and resets them again afterwards, so a
// driver selection or current state never carries into the next test.
class FrontEnd : public ::testing::Test {
protected:
  void SetUp() override {
    host::InstallHost(std::make_unique<testing::FakeHost>());
    ResetModulesForTests();
  }
  void TearDown() override { ResetModulesForTests(); }

  // Opens an 800x600 display on the recording driver and forgets the calls
  // that took.
  std::shared_ptr<TGraphics> Open() {
    // With GraphicsBackBuffer selected and flags 0 passed, the expected log shows the display
    // created with flags 2.
    SelectGraphicsDriver(&driver_, GraphicsBackBuffer);
    auto g = OpenGraphics(800, 600, 0, 0, 0);
    // Drops the creation and the replayed state, so a test's log holds only its own calls.
    driver_.log.clear();
    return g;
  }

  RecordingDriver driver_;
};

// Selecting a driver alone opens no display, so there is no current draw state: every setter and
// drawing call must leave the log empty, and every getter must write zeros.
TEST_F(FrontEnd, WithoutACurrentStateNothingHappensAndQueriesAnswerZero) {
  SelectGraphicsDriver(&driver_, GraphicsBackBuffer);
  SetColor(1, 2, 3);
  SetClsColor(1, 2, 3);
  SetAlpha(0.5f);
  SetBlend(3);
  SetLineWidth(2);
  SetViewport(1, 2, 3, 4);
  SetOrigin(1, 2);
  SetHandle(1, 2);
  SetRotationScale(10, 2, 2);
  SetVirtualResolution(10, 10);
  Cls();
  Plot(1, 2);
  DrawLine(1, 2, 3, 4, 1);
  DrawRect(1, 2, 3, 4);
  DrawOval(1, 2, 3, 4);
  DrawPoly(std::vector<float>{0, 0, 1, 0, 0, 1});
  EXPECT_TRUE(driver_.log.empty());

  // Each out-parameter starts at -1, so a getter that leaves one unwritten moves the sum away from
  // 0.
  int r = -1, g = -1, b = -1, h = -1;
  GetColor(&r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  r = g = b = -1;
  GetClsColor(&r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  r = g = b = -1;
  GetViewport(&r, &g, &b, &h);
  EXPECT_EQ(r + g + b + h, 0);
  float x = -1, y = -1;
  GetOrigin(&x, &y);
  EXPECT_EQ(x + y, 0.0f);
  GetHandle(&x, &y);
  EXPECT_EQ(x + y, 0.0f);
  GetScale(&x, &y);
  EXPECT_EQ(x + y, 0.0f);
  EXPECT_EQ(GetAlpha(), 0.0f);
  EXPECT_EQ(GetBlend(), 0);
  EXPECT_EQ(GetLineWidth(), 0.0f);
  EXPECT_EQ(GetRotation(), 0.0f);
  GetColor(nullptr, nullptr, nullptr);  // out-parameters may be left out
}

TEST_F(FrontEnd, OpeningReplaysTheStateInOrderAndClearsBothBuffersOnce) {
  SelectGraphicsDriver(&driver_, GraphicsBackBuffer);
  auto g = OpenGraphics(800, 600, 0, 0, 0);
  ASSERT_TRUE(g);
  // Creation comes first, then making the state current, then the state in a fixed order with the
  // virtual resolution equal to the display. Cls and Flip 0 then run twice, so both buffers start
  // cleared.
  EXPECT_EQ(driver_.log,
            (std::vector<std::string>{
                "CreateGraphics 800 600 0 0 2", "SetGraphics", "SetResolution 800 600",
                "SetBlend 1", "SetColor 255 255 255", "SetAlpha 1", "SetClsColor 0 0 0",
                "SetLineWidth 1", "SetTransform 1 0 0 1", "SetTransform 1 0 0 1",
                "SetViewport 0 0 800 600", "Cls", "Flip 0", "Cls", "Flip 0"}));

  // Whatever was set is replayed as it stands, in the same order, without
  // clearing again.
  SetColor(1, 2, 3);
  SetAlpha(0.25f);
  SetBlend(BlendAlpha);
  SetClsColor(9, 8, 7);
  SetLineWidth(2);
  // Rotation 0 with scale 2 and 3 gives the matrix 2, 0, 0, 3 that the replay sends.
  SetRotationScale(0, 2, 3);
  SetViewport(10, 20, 30, 40);
  SetOrigin(5, 6);
  SetHandle(7, 8);
  // The setters above already reached the driver once; clearing here leaves only the replay in the
  // log.
  driver_.log.clear();
  MakeGraphicsCurrent(g);
  EXPECT_EQ(driver_.log,
            (std::vector<std::string>{"SetGraphics", "SetResolution 800 600", "SetBlend 3",
                                      "SetColor 1 2 3", "SetAlpha 0.25", "SetClsColor 9 8 7",
                                      "SetLineWidth 2", "SetTransform 2 0 0 3",
                                      "SetTransform 2 0 0 3", "SetViewport 10 20 30 40"}));
  // Origin and handle are not sent in the replay; they stay in the draw state and are read back
  // instead.
  float x = 0, y = 0;
  GetOrigin(&x, &y);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 6.0f);
  GetHandle(&x, &y);
  EXPECT_EQ(x, 7.0f);
  EXPECT_EQ(y, 8.0f);

  // A display that changed size resets the virtual resolution to it.
  driver_.lastGraphics->width = 400;
  driver_.lastGraphics->height = 300;
  driver_.log.clear();
  // Validate reads the size through GetSettings, finds 400x300 where 800x600 was stored, and sends
  // the new resolution before anything else.
  CurrentDrawState->Validate();
  EXPECT_EQ(driver_.log.front(), "SetResolution 400 300");
  EXPECT_EQ(CurrentDrawState->g_width, 400);
  EXPECT_EQ(CurrentDrawState->vres_width, 400.0f);
}

TEST_F(FrontEnd, TheViewportIsConvertedToDevicePixelsRoundingDown) {
  Open();
  SetViewport(10, 20, 30, 40);     // virtual resolution = display: unchanged
  SetVirtualResolution(400, 300);  // two device pixels per virtual pixel
  SetViewport(10, 20, 101, 51);
  SetVirtualResolution(300, 225);  // 0.375 virtual pixels per device pixel
  // At 400x300 every value doubles: 10, 20, 101, 51 become 20, 40, 202, 102. At 300x225 the factor
  // is 8/3, and the expected numbers fit rounding each edge down and subtracting. x runs from
  // -2.67 to 2.67, giving -3 and 2, width 5. y runs from 2.67 to 8, giving 2 and 8, height 6.
  SetViewport(-1, 1, 2, 2);
  EXPECT_EQ(driver_.log,
            (std::vector<std::string>{"SetViewport 10 20 30 40", "SetResolution 400 300",
                                      "SetViewport 20 40 202 102", "SetResolution 300 225",
                                      "SetViewport -3 2 5 6"}));
  int x = 0, y = 0, w = 0, h = 0;
  GetViewport(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{-1, 1, 2, 2}));  // kept as given
  // 300 virtual pixels over 800 device pixels gives 0.375.
  EXPECT_EQ(CurrentDrawState->vres_mousexscale, 0.375f);
}

TEST_F(FrontEnd, DrawingCallsHandTheDriverHandleOriginAndShape) {
  Open();
  SetHandle(10, 10);
  SetOrigin(100, 50);
  SetScale(2, 3);
  driver_.log.clear();
  Plot(1, 2);
  DrawRect(1, 2, 20, 30);
  DrawOval(1, 2, 20, 30);
  DrawPoly(std::vector<float>{0, 0, 10, 0, 0, 10});
  DrawLine(1, 2, 11, 2, 0);
  // The last pixel is the far end placed through the transform.
  DrawLine(1, 2, 11, 2, 1);
  // Plot(1, 2) adds only the origin, giving 101, 52. DrawRect(1, 2, 20, 30) sends its corners less
  // the handle, -10, -10 to 10, 20, with its position plus the origin as the translation; the
  // scale of 2 and 3 never appears in the shapes. The poly passes its 6 floats, the handle negated
  // and the origin as it stands. The line's far end, 0, -10, scaled by 2 and 3 is 0, -30, which
  // places the last pixel at 101, 22.
  EXPECT_EQ(driver_.log,
            (std::vector<std::string>{"Plot 101 52", "DrawRect -10 -10 10 20 101 52",
                                      "DrawOval -10 -10 10 20 101 52", "DrawPoly 6 -10 -10 100 50",
                                      "DrawLine -10 -10 0 -10 101 52",
                                      "DrawLine -10 -10 0 -10 101 52", "Plot 101 22"}));
}

TEST_F(FrontEnd, SelectingADriverReleasesTheOldTargetAndItsModes) {
  TGraphicsMode mode;
  mode.width = 800;
  mode.height = 600;
  mode.depth = 32;
  mode.hertz = 60;
  // ToString gives width, height and depth separated by commas, then the refresh rate in Hz.
  EXPECT_EQ(mode.ToString(), "800,600,32 60Hz");
  driver_.modes = {mode, mode};
  driver_.modes[1].width = 1024;
  driver_.modes[1].height = 768;
  driver_.modes[1].hertz = 75;
  RecordingDriver other;

  auto g = Open();
  EXPECT_EQ(CountGraphicsModes(), 2);
  int w = 0, h = 0, d = 0, hz = 0;
  // Modes are counted from 0, so 1 is the second entry, 1024x768 at 75 Hz; 2 lies past the end and
  // writes zeros.
  GetGraphicsMode(1, &w, &h, &d, &hz);
  EXPECT_EQ((std::vector<int>{w, h, d, hz}), (std::vector<int>{1024, 768, 32, 75}));
  GetGraphicsMode(2, &w, &h, &d, &hz);
  EXPECT_EQ((std::vector<int>{w, h, d, hz}), (std::vector<int>{0, 0, 0, 0}));
  // A 0 argument matches any value: 75 Hz alone finds the second mode, but no mode is both 800
  // wide and 75 Hz, and none has depth 16.
  EXPECT_EQ(GraphicsModeExists(0, 0, 0, 75), 1);
  EXPECT_EQ(GraphicsModeExists(800, 0, 0, 75), 0);
  EXPECT_EQ(GraphicsModeExists(0, 0, 16, 0), 0);

  // Switching drivers makes the old one drop its display, clears the current display and draw
  // state, and reads modes from the new driver, which has none.
  SelectGraphicsDriver(&other, 0);
  EXPECT_EQ(driver_.log, (std::vector<std::string>{"SetGraphics null"}));
  EXPECT_EQ(CurrentGraphics(), nullptr);
  EXPECT_EQ(CurrentGraphicsWidth(), 0);
  EXPECT_EQ(CurrentDrawState, nullptr);
  EXPECT_EQ(CountGraphicsModes(), 0);  // the other driver's (none)

  // The default flags belong to the selection.
  TryCreateGraphics(10, 10, 0, 0, GraphicsAlphaBuffer);
  EXPECT_EQ(other.log.back(), "CreateGraphics 10 10 0 0 4");

  // Making the first display current selects its driver again.
  MakeGraphicsCurrent(g);
  EXPECT_EQ(CurrentGraphicsDriver(), &driver_);
  EXPECT_EQ(CurrentGraphicsWidth(), 800);
  EXPECT_EQ(CountGraphicsModes(), 2);
}

TEST_F(FrontEnd, AClosedDisplayIsNoTarget) {
  auto g = Open();
  ASSERT_EQ(CurrentDrawState, g.get());
  // Closing the current display closes the wrapped fake and clears the current draw state, so
  // later setters reach no driver.
  g->Close();
  EXPECT_TRUE(driver_.lastGraphics->closed);
  EXPECT_EQ(CurrentDrawState, nullptr);
  SetColor(1, 2, 3);
  EXPECT_TRUE(driver_.log.empty());
  MakeGraphicsCurrent(g);  // no driver any more: nothing becomes current
  EXPECT_EQ(CurrentGraphics(), nullptr);
  // Closing again, closing null and closing whatever is open must all return without failing.
  CloseGraphicsObject(g);
  CloseGraphicsObject(nullptr);
  CloseOpenedGraphics();
}

TEST_F(FrontEnd, TheSequenceNumberSkipsZero) {
  // Starting at -2, four selections step through -1, then past 0 to 1, 2 and 3.
  SetGraphicsSeqForTests(-2);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    SelectGraphicsDriver(&driver_, GraphicsBackBuffer);
    seen.push_back(GraphicsSeq());
  }
  EXPECT_EQ(seen, (std::vector<int>{-1, 1, 2, 3}));
}

}  // namespace
}  // namespace engine
