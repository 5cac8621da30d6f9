// Key probe: opens a window on the SDL host and prints one line per message
// it receives, then hands the message to the system's translation and prints
// the events that come out of the emit-event chain ("Event <id> <data>
// mods=<modifier bits>"), so that an end-to-end test can check what real key
// presses, text and window-manager requests turn into. The events also feed
// polled input: each press of the right mouse button prints what the key
// queries say of left shift (160) and Right (39), as
//   Polled <n> 160=<IsKeyDown>/<KeyHitCount> 39=<IsKeyDown>/<KeyHitCount>
// with n counting the presses from 1. Runs until a signal ends it; exits with
// the code the host's stop gives (130 after Ctrl+C).
#include <cstdio>
#include <string>

#include "base/error.h"
#include "display/events.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/window_messages.h"
#include "host/host.h"

using engine::host::Message;
using engine::host::MessageKind;

namespace {

const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::KeyDown: return "KeyDown";
    case MessageKind::KeyUp: return "KeyUp";
    case MessageKind::SysKeyDown: return "SysKeyDown";
    case MessageKind::SysKeyUp: return "SysKeyUp";
    case MessageKind::Char: return "Char";
    case MessageKind::Close: return "Close";
    case MessageKind::Activate: return "Activate";
    case MessageKind::Deactivate: return "Deactivate";
    case MessageKind::MouseDown: return "MouseDown";
    case MessageKind::MouseUp: return "MouseUp";
    case MessageKind::MouseMove: return "MouseMove";
    case MessageKind::MouseWheel: return "MouseWheel";
    case MessageKind::MouseLeave: return "MouseLeave";
    case MessageKind::DisplayModeLost: return "DisplayModeLost";
    case MessageKind::GraphicsRestored: return "GraphicsRestored";
    case MessageKind::PadConnect: return "PadConnect";
    case MessageKind::PadDisconnect: return "PadDisconnect";
    case MessageKind::PadButtonDown: return "PadButtonDown";
    case MessageKind::PadButtonUp: return "PadButtonUp";
    case MessageKind::PadAxis: return "PadAxis";
  }
  return "?";
}

// The key queries' answers for left shift and Right (the hit counts start
// again from 0 after each).
void PrintPolledKeys() {
  static int queries = 0;
  const int shiftDown = engine::IsKeyDown(160), shiftHits = engine::KeyHitCount(160);
  const int rightDown = engine::IsKeyDown(39), rightHits = engine::KeyHitCount(39);
  std::printf("Polled %d 160=%d/%d 39=%d/%d\n", ++queries, shiftDown, shiftHits, rightDown,
              rightHits);
}

void Print(const Message& m) {
  switch (m.kind) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
      std::printf("%s %d scan=%d ext=%d repeat=%d\n", KindName(m.kind), m.key, m.scan,
                  m.extended ? 1 : 0, m.repeat ? 1 : 0);
      break;
    case MessageKind::Char: std::printf("Char %d\n", m.character); break;
    case MessageKind::Activate:
    case MessageKind::Deactivate:
      std::printf("%s minimized=%d ours=%d\n", KindName(m.kind), m.minimized ? 1 : 0,
                  m.otherIsOurs ? 1 : 0);
      break;
    case MessageKind::MouseDown:
    case MessageKind::MouseUp:
      std::printf("%s %d at %d,%d\n", KindName(m.kind), m.button, m.x, m.y);
      if (m.kind == MessageKind::MouseDown && m.button == 2) PrintPolledKeys();
      break;
    case MessageKind::MouseMove: std::printf("MouseMove %d,%d\n", m.x, m.y); break;
    case MessageKind::MouseWheel: std::printf("MouseWheel %d\n", m.wheel); break;
    default: std::printf("%s\n", KindName(m.kind)); break;
  }
  std::fflush(stdout);
  engine::TranslateWindowMessage(m, nullptr);
}

engine::ObjectRef PrintEvent(int, const engine::ObjectRef& data, const engine::ObjectRef&) {
  if (auto* event = dynamic_cast<engine::TEvent*>(data.get())) {
    std::printf("Event %d %d mods=%d\n", event->id, event->data, event->mods);
    std::fflush(stdout);
  }
  return data;
}

}  // namespace

int main() {
  try {
    engine::InitEventModule();
    engine::AddHookFunction(engine::EmitEventHook(), PrintEvent, nullptr, 0);
    engine::InitPolledInputModule();
    engine::EnablePolledInput(nullptr);
    engine::host::Host* host = &engine::host::TheHost();
    engine::host::WindowRequest request;
    request.width = 320;
    request.height = 240;
    request.flags = 2;
    request.title = "Key probe";
    std::string error;
    engine::host::Window* window = host->OpenWindow(request, &error);
    if (!window) {
      std::fprintf(stderr, "key_probe: no window: %s\n", error.c_str());
      return 1;
    }
    // A Wayland compositor shows a window, and gives it the focus, once it
    // has drawn.
    host->MakeCurrent(window);
    host->SwapBuffers(window);
    host->SetMessageHandler(Print);
    std::printf("Ready\n");
    std::fflush(stdout);
    for (;;) host->WaitAndPump();
  } catch (const engine::ProgramEnd& end) {
    std::printf("End %d\n", end.code);
    return end.code;
  } catch (const engine::RuntimeError& e) {
    std::fprintf(stderr, "key_probe: %s\n", e.what());
    return 1;
  }
}
