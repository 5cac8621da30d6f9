// The page's canvas and its WebGL context (see canvas_window.h).
#include "host/web/canvas_window.h"

#include <emscripten.h>

#include <cmath>
#include <emscripten/html5.h>

namespace engine::host {

struct Window {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  int width = 0, height = 0;
};

namespace {

// The page's JavaScript, kept as written (clang-format would take it for C++).
// clang-format off
// Canvas pixels per CSS pixel across and down.
EM_JS(void, CanvasPixelsPerCssPixel, (double* across, double* down), {
  var canvas = document.querySelector('#canvas');
  var box = canvas ? canvas.getBoundingClientRect() : null;
  var ok = box && box.width > 0 && box.height > 0;
  HEAPF64[across >> 3] = ok ? canvas.width / box.width : 1;
  HEAPF64[down >> 3] = ok ? canvas.height / box.height : 1;
});

EM_JS(void, FocusTheCanvas, (), {
  var canvas = document.querySelector('#canvas');
  if (canvas) canvas.focus();
});
// clang-format on

}  // namespace

CanvasWindow::CanvasWindow(std::function<void(Window*)> restored)
    : restored_(std::move(restored)) {}

CanvasWindow::~CanvasWindow() { Close(window_.get()); }

Window* CanvasWindow::Open(const WindowRequest& request, std::string* error) {
  auto fail = [error](const std::string& why) -> Window* {
    if (error) *error = why;
    return nullptr;
  };
  if (request.api != GLApi::ES2) return fail("a web page has WebGL 1 (OpenGL ES 2.0) only");
  if (window_) return fail("the page has one canvas, and it is in use");
  if (request.width <= 0 || request.height <= 0) return fail("the canvas needs a size");
  emscripten_set_canvas_element_size(kCanvas, request.width, request.height);
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = (request.flags & 4) != 0;
  attributes.depth = (request.flags & 8) != 0;
  attributes.stencil = (request.flags & 16) != 0;
  attributes.antialias = false;
  attributes.premultipliedAlpha = false;
  // The browser shows the canvas whenever the program yields, and the
  // program waits once its frame is drawn (the display layer hands all its
  // drawing to WebGL before a wait): the canvas is the back buffer, and
  // keeps its picture between frames as a back buffer does.
  attributes.preserveDrawingBuffer = true;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  attributes.enableExtensionsByDefault = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) return fail("the browser gives this page no WebGL 1 context");
  window_ = std::make_unique<Window>(Window{context, request.width, request.height});
  emscripten_webgl_make_context_current(context);
  emscripten_set_webglcontextlost_callback(kCanvas, this, true, OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, true, OnContextRestored);
  FocusCanvas();
  return window_.get();
}

void CanvasWindow::Close(Window* window) {
  if (!window || window != window_.get()) return;
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, true, nullptr);
  lost_ = false;
  if (emscripten_webgl_get_current_context() == window->context) {
    emscripten_webgl_make_context_current(0);
  }
  emscripten_webgl_destroy_context(window->context);
  window_.reset();
}

void CanvasWindow::ClientSize(const Window* window, int* width, int* height) const {
  *width = window ? window->width : 0;
  *height = window ? window->height : 0;
}

void CanvasWindow::MakeCurrent(Window* window) {
  emscripten_webgl_make_context_current(window ? window->context : 0);
}

std::vector<DisplayMode> CanvasWindow::DisplayModes() const {
  int width = 0, height = 0;
  emscripten_get_screen_size(&width, &height);
  return {DisplayMode{width, height, 32, 60}};
}

Window* CanvasWindow::Opened() const { return window_.get(); }

// Saying that the loss is handled lets the browser give the context back
// later.
int CanvasWindow::OnContextLost(int /*type*/, const void* /*reserved*/, void* user) {
  static_cast<CanvasWindow*>(user)->lost_ = true;
  return EM_TRUE;
}

int CanvasWindow::OnContextRestored(int /*type*/, const void* /*reserved*/, void* user) {
  auto& canvas = *static_cast<CanvasWindow*>(user);
  canvas.lost_ = false;
  if (canvas.restored_) canvas.restored_(canvas.window_.get());
  return EM_FALSE;
}

void FocusCanvas() { FocusTheCanvas(); }

void CanvasPoint(double cssX, double cssY, int* x, int* y) {
  double across = 1, down = 1;
  CanvasPixelsPerCssPixel(&across, &down);
  *x = static_cast<int>(std::floor(cssX * across));
  *y = static_cast<int>(std::floor(cssY * down));
}

}  // namespace engine::host
