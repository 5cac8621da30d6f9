// Keys held across a focus change. A key that is down when the focus leaves
// the program reads as not held once the focus is back, until it is released
// and pressed again, whatever the platform sends for it meanwhile:
//   - SDL releases every held key itself just before it reports the focus
//     loss, and at focus-in presses again the shift, control, alt and
//     Windows keys held at that moment (also one pressed while another
//     program had the focus);
//   - under X the server's auto-repeat sends a still-held key to the window
//     that has the focus now, and SDL reports its first repeat as a fresh
//     press.
// A host puts the filter between its message source and its handler: every
// message goes through Pass, in order, and BatchEnded follows each pump.
//
// The key-up of a key held across the change passes: the display layer reads
// that key as not held already, so the key-up changes nothing there but lets
// it take the modifier state afresh.
//
// The platform's own messages of a focus change are told by their place:
// key-ups directly before a Deactivate, and modifier key-downs directly after
// an Activate, within one pump. A real release or modifier press that happens
// to land there (in the same few milliseconds as the focus change) is taken
// for the platform's; its key then reads as not held until its next press.
// A key held across the change and released while another program has the
// focus sends our window no key-up: its first press after the focus came
// back is taken for a repeat and dropped, the press after that works.
// Focus moving between windows of our own is no focus change here.
//
// Platform-neutral: it sees only the host's messages.
#pragma once

#include <vector>

#include "host/host.h"

namespace engine::host {

class FocusKeyFilter {
public:
  // Whether `message` goes on to the handler.
  bool Pass(const Message& message);
  // The pump has handed over every pending message.
  void BatchEnded();

private:
  // Whatever comes next is not directly after the ups or the Activate seen so far.
  void EndRuns();

  std::vector<int> down_;           // keys that went down in our window and are still down
  std::vector<int> heldOver_;       // keys held across a focus change: their downs are dropped
  std::vector<int> releasedBefore_; // keys whose ups came directly before, in this pump
  bool refocused_ = false;          // an Activate from outside came directly before, in this pump
};

}  // namespace engine::host
