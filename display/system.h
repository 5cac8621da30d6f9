// The system driver: the main thread's message pump, posted calls, and what
// the desktop offers a program: the pointer's visibility, message boxes, file
// and folder choosers, and opening an address. What the pump hands the
// display windows becomes events in display/window_messages.h.
#pragma once

#include <string>

#include "base/object.h"
#include "host/host.h"

namespace engine {

class TSystemDriver : public TObject {
public:
  virtual int Poll() = 0;
  virtual int Wait() = 0;
  virtual int MoveMouse(int x, int y) = 0;
  virtual int SetMouseVisible(int visible) = 0;
  virtual int Notify(const std::string& text, int serious) = 0;
  virtual int Confirm(const std::string& text, int serious) = 0;
  virtual int Proceed(const std::string& text, int serious) = 0;
  virtual std::string RequestFile(const std::string& title, const std::string& filter, int save,
                                  const std::string& path) = 0;
  virtual std::string RequestDir(const std::string& title, const std::string& path) = 0;
  virtual int OpenURL(const std::string& url) = 0;
};

// The system driver over the host seam (one instance, made at start-up).
class THostSystemDriver : public TSystemDriver {
public:
  int Poll() override;  // pump without blocking
  int Wait() override;  // block until something arrives, then pump
  int MoveMouse(int x, int y) override;
  int SetMouseVisible(int visible) override;
  int Notify(const std::string& text, int serious) override;
  int Confirm(const std::string& text, int serious) override;
  int Proceed(const std::string& text, int serious) override;
  std::string RequestFile(const std::string& title, const std::string& filter, int save,
                          const std::string& path) override;
  std::string RequestDir(const std::string& title, const std::string& path) override;
  int OpenURL(const std::string& url) override;
};

TSystemDriver* SystemDriver();

// --- the desktop, through the system driver ---------------------------------
// Each does nothing and answers as a closed box (0, -1 or "") before start-up.
//
// The pointer over the program's windows, hidden or shown again.
void HideMouse();
void ShowMouse();
// Message boxes over the program's window, titled with AppTitle(); `serious`
// (not 0) marks an error. They block until answered. Confirm: 1 yes, 0 no
// (or closed). Proceed: 1 yes, 0 no, -1 cancel (or closed).
void Notify(const std::string& text, int serious = 0);
int Confirm(const std::string& text, int serious = 0);
int Proceed(const std::string& text, int serious = 0);
// A file chooser: the chosen file's path, "" when cancelled or where the
// desktop has no chooser. `filter` lists groups of extensions,
// "Pictures:png,jpg;Text:txt" ("" for every file); `save` (not 0) asks for a
// file to write, whose name may be new; `path` is where the chooser starts.
std::string RequestFile(const std::string& title, const std::string& filter = "", int save = 0,
                        const std::string& path = "");
// A folder chooser, as RequestFile.
std::string RequestDir(const std::string& title, const std::string& path = "");
// Opens a web address (or mailto:, file:) with the desktop's handler, without
// waiting; 1 when the handler started, 0 otherwise.
int OpenURL(const std::string& url);

// Pump once / wait and pump, unless a pump is already running (a call from
// inside a hook function or a window's message handling returns at once).
// The running mark is cleared however the pump ends, errors included.
void PollSystem();
void WaitSystem();
// True while PollSystem or WaitSystem is pumping. Waits that could only end
// through a new pump (timer and input waits) return at once when it is set,
// instead of spinning for ever.
bool SystemPumpRunning();

// Runs `call` on the main thread during a later pump. Any thread may call it.
void PostCall(std::function<void()> call);

// System driver start-up (once): makes the driver, raises the timer
// resolution and registers its restoring as an exit handler.
void InitSystemModule();

// Forgets the driver, the modifier state and the pointer tracking (tests).
void ResetSystemForTests();

}  // namespace engine
