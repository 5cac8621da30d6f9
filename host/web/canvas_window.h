// The web host's one window: the page's canvas (#canvas) with a WebGL 1
// context, which the browser may take away (a GPU reset, a tab put to sleep)
// and give back empty.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace engine::host {

// The canvas' selector, for the events that belong to it.
inline constexpr const char* kCanvas = "#canvas";

class CanvasWindow {
public:
  // `restored` runs when the browser gives a lost context back, with the
  // window it belongs to.
  explicit CanvasWindow(std::function<void(Window*)> restored);
  ~CanvasWindow();
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  // Sizes the canvas and makes its context current; null with a reason when
  // the page's one canvas is in use or the browser gives no WebGL 1.
  Window* Open(const WindowRequest& request, std::string* error);
  void Close(Window* window);
  void ClientSize(const Window* window, int* width, int* height) const;
  void MakeCurrent(Window* window);
  std::vector<DisplayMode> DisplayModes() const;

  Window* Opened() const;  // null while closed
  bool ContextLost() const { return lost_; }

private:
  static int OnContextLost(int type, const void* reserved, void* user);
  static int OnContextRestored(int type, const void* reserved, void* user);

  std::unique_ptr<Window> window_;
  bool lost_ = false;
  std::function<void(Window*)> restored_;
};

// The canvas takes the keyboard focus (it has a tabindex on the page).
void FocusCanvas();
// A point of a mouse event (CSS pixels from the canvas' corner) in canvas
// pixels: the page may show the canvas larger or smaller than it is.
void CanvasPoint(double cssX, double cssY, int* x, int* y);

}  // namespace engine::host
