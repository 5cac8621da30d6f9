// Polled pad readings turned into messages: only what changed, connection
// first, a pulled-out pad's disconnection alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/polled_pads.h"

namespace engine::host {
namespace {

std::vector<std::string> Changes(PadReading& last, const PadReading& now) {
  std::vector<std::string> sent;
  SendPadChanges(2, last, now, [&](const Message& m) {
    EXPECT_EQ(m.pad, 2);
    EXPECT_EQ(m.window, nullptr);
    switch (m.kind) {
      case MessageKind::PadConnect: sent.push_back("connect"); break;
      case MessageKind::PadDisconnect: sent.push_back("disconnect"); break;
      case MessageKind::PadButtonDown: sent.push_back("down " + std::to_string(m.button)); break;
      case MessageKind::PadButtonUp: sent.push_back("up " + std::to_string(m.button)); break;
      case MessageKind::PadAxis:
        sent.push_back("axis " + std::to_string(m.button) + " " + std::to_string(m.value));
        break;
      default: sent.push_back("?");
    }
  });
  return sent;
}

TEST(PolledPads, SendWhatChangedInThePadsOrder) {
  PadReading last, now;
  EXPECT_TRUE(Changes(last, now).empty());  // no pad, still none

  now.connected = true;
  now.buttons[0] = 1;
  now.axes[5] = 32767;
  EXPECT_EQ(Changes(last, now), (std::vector<std::string>{"connect", "down 0", "axis 5 32767"}));
  EXPECT_TRUE(Changes(last, now).empty());  // the same again: nothing

  now.buttons[0] = 0;
  now.buttons[14] = 1;
  now.axes[0] = -16384;
  EXPECT_EQ(Changes(last, now), (std::vector<std::string>{"up 0", "down 14", "axis 0 -16384"}));

  // Pulled out with a button held: the disconnection alone, and plugged in
  // again it starts from nothing held.
  const PadReading gone;
  EXPECT_EQ(Changes(last, gone), (std::vector<std::string>{"disconnect"}));
  EXPECT_EQ(Changes(last, now),
            (std::vector<std::string>{"connect", "down 14", "axis 0 -16384", "axis 5 32767"}));
}

}  // namespace
}  // namespace engine::host
