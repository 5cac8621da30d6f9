// Scripted input on the virtual host, as the display layer receives it: key
// messages carrying what a real keyboard sends (so that the side-specific
// codes come out), repeats, system keys, modifiers, close, suspend and
// resume, and which window gets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pc_keyboard.h"
#include "host/virtual/virtual_host.h"

namespace engine::host {
namespace {

// Recorder keeps every message the host hands to the handler, in arrival order. The handler
// captures this Recorder's address, so the Recorder must outlive every pump that can call it.
struct Recorder {
  std::vector<Message> messages;
  MessageHandler Handler() {
    return [this](const Message& m) { messages.push_back(m); };
  }
};

// Opens a 32x32 window with flags 2. On failure it records a non-fatal failure carrying the host's
// error text and still returns the null pointer.
Window* Open(Host& host) {
  WindowRequest r;
  r.width = 32;
  r.height = 32;
  r.flags = 2;
  std::string error;
  Window* window = host.OpenWindow(r, &error);
  EXPECT_NE(window, nullptr) << error;
  return window;
}

// Each press line becomes a down message followed by an up message. Six presses therefore give
// twelve messages, which are read below in down/up pairs.
TEST(VirtualInput, SidedModifierCodesSurviveTheTripThroughTheDisplay) {
  std::string script;
  for (int code : {160, 161, 162, 163, 164, 165})
    script += "10 press " + std::to_string(code) + "\n";
  auto host = MakeVirtualHost(0, ParseVirtualScript(script));
  Window* window = Open(*host);
  Recorder recorder;
  host->SetMessageHandler(recorder.Handler());
  // All six presses share time 10, so this one pump delivers all twelve messages.
  host->WaitAndPump();
  ASSERT_EQ(recorder.messages.size(), 12u);
  const int codes[] = {160, 161, 162, 163, 164, 165};
  for (int i = 0; i < 6; ++i) {
    const Message& down = recorder.messages[2 * i];
    const Message& up = recorder.messages[2 * i + 1];
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(down.window, window);
    EXPECT_TRUE(down.kind == MessageKind::KeyDown || down.kind == MessageKind::SysKeyDown);
    EXPECT_TRUE(up.kind == MessageKind::KeyUp || up.kind == MessageKind::SysKeyUp);
    // i / 2 maps each pair of sided codes to one generic code: 160 and 161 give 16, 162 and 163
    // give 17, and 164 and 165 give 18. SidedKeyCode has to recover the side from the scan code
    // and the extended flag alone.
    EXPECT_EQ(down.key, 16 + i / 2);  // generic code, as the real keyboard sends it
    EXPECT_EQ(SidedKeyCode(down.key, down.scan, down.extended), codes[i]);
    EXPECT_EQ(SidedKeyCode(up.key, up.scan, up.extended), codes[i]);
  }
  host->CloseWindow(window);
}

TEST(VirtualInput, KeysRepeatsSystemKeysAndModifiers) {
  auto host =
      MakeVirtualHost(0, ParseVirtualScript("0 down 39\n"
                                            "5 down 39\n"  // held: an auto-repeat
                                            "10 up 39\n"
                                            "20 down 160\n"
                                            "30 down 164\n"  // Alt: a system key
                                            "30 press 82\n"  // R with Alt held: a system key
                                            "40 up 164\n"
                                            "50 up 160\n"
                                            "60 press 121\n"));  // F10 alone: a system key
  Window* window = Open(*host);
  Recorder recorder;
  host->SetMessageHandler(recorder.Handler());
  std::vector<int> modifiers;
  // The first seven script lines fall at seven distinct times (0, 5, 10, 20, 30, 40, 50), so each
  // pump takes one time. At 30 it delivers Alt's down and all of R, and the last of those is R's
  // up, sent while Shift and Alt are held.
  for (int i = 0; i < 7; ++i) {
    host->WaitAndPump();
    modifiers.push_back(recorder.messages.back().modifiers);  // as the last key left them
  }
  EXPECT_EQ(modifiers, (std::vector<int>{0, 0, 0, ModShift, ModShift | ModAlt, ModShift, 0}));
  host->WaitAndPump();  // 60: F10

  struct Expected {
    MessageKind kind;
    int key;
    bool repeat;
  };
  // The second down of 39 comes with no up between, so it is marked as a repeat. Shift and Alt
  // arrive as generic 16 and 18. Everything from Alt's down to its up, and F10, comes as a system
  // key kind.
  const std::vector<Expected> expected = {
      {MessageKind::KeyDown, 39, false},    {MessageKind::KeyDown, 39, true},
      {MessageKind::KeyUp, 39, false},      {MessageKind::KeyDown, 16, false},
      {MessageKind::SysKeyDown, 18, false}, {MessageKind::SysKeyDown, 82, false},
      {MessageKind::SysKeyUp, 82, false},   {MessageKind::SysKeyUp, 18, false},
      {MessageKind::KeyUp, 16, false},      {MessageKind::SysKeyDown, 121, false},
      {MessageKind::SysKeyUp, 121, false},
  };
  ASSERT_EQ(recorder.messages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recorder.messages[i].kind, expected[i].kind);
    EXPECT_EQ(recorder.messages[i].key, expected[i].key);
    EXPECT_EQ(recorder.messages[i].repeat, expected[i].repeat);
  }
  EXPECT_EQ(recorder.messages[0].scan, 0x4D);  // cursor right: extended 0x4D
  EXPECT_TRUE(recorder.messages[0].extended);
  host->CloseWindow(window);
}

// The script's suspend, resume and close carry no window. Each goes to whichever window was opened
// most recently and is still open.
TEST(VirtualInput, WindowEventsGoToTheNewestOpenWindow) {
  auto host = MakeVirtualHost(0, ParseVirtualScript("10 suspend\n"
                                                    "20 resume\n"
                                                    "30 close\n"
                                                    "40 close\n"
                                                    "50 press 27\n"));
  // The handler is installed before the windows open, so no message is missed.
  Recorder recorder;
  host->SetMessageHandler(recorder.Handler());
  Window* first = Open(*host);
  Window* second = Open(*host);
  EXPECT_EQ(host->WindowsOpen(), 2);
  // These pumps take times 10, 20 and 30: Deactivate, Activate, then Close for second. The test
  // closes second itself, so the close at 40 falls to first.
  host->WaitAndPump();
  host->WaitAndPump();
  host->WaitAndPump();
  host->CloseWindow(second);
  host->WaitAndPump();
  host->CloseWindow(first);
  host->WaitAndPump();  // no window left: the press is dropped
  // The dropped press still counts as taken: no event is left in the script.
  EXPECT_EQ(host->EventsLeft(), 0);

  ASSERT_EQ(recorder.messages.size(), 4u);
  EXPECT_EQ(recorder.messages[0].kind, MessageKind::Deactivate);
  EXPECT_FALSE(recorder.messages[0].otherIsOurs);
  EXPECT_EQ(recorder.messages[1].kind, MessageKind::Activate);
  EXPECT_FALSE(recorder.messages[1].minimized);
  EXPECT_EQ(recorder.messages[2].kind, MessageKind::Close);
  EXPECT_EQ(recorder.messages[2].window, second);
  EXPECT_EQ(recorder.messages[3].kind, MessageKind::Close);
  EXPECT_EQ(recorder.messages[3].window, first);
  // The clock stands at the time of the last event taken, not beyond it.
  EXPECT_EQ(host->MilliClock(), 50);
}

}  // namespace
}  // namespace engine::host
