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
// A key released while another program has the focus sends our window no
// key-up, so when the focus comes back the filter forgets the keys held over
// that are no longer down, and their next press counts:
//   - a modifier stays held over only when the platform presses it again
//     directly after the focus-in, as SDL does for every modifier still down;
//   - for any other key the host is asked (KeysStillSent) whether the
//     platform can still send it without a new press. Under X that is while
//     it is physically down; under Wayland never (the compositor does not
//     repeat keys, and SDL's own repeat stops at the focus loss).
//
// The key-up of a key held across the change passes: the display layer reads
// that key as not held already, so the key-up changes nothing there but lets
// it take the modifier state afresh. The modifier bits that messages carry
// leave out a modifier whose only keys down are held over (shift held across
// the change is no shift for the key pressed after it), so that they agree
// with the keys as the display layer reads them.
//
// The platform's own messages of a focus change are told by their place:
// key-ups directly before a Deactivate, and modifier key-downs directly after
// an Activate, within one pump. A real release or modifier press that happens
// to land there (in the same few milliseconds as the focus change) is taken
// for the platform's; its key then reads as not held until its next press.
// Likewise a key released while away and pressed again before the host has
// handled the focus-in reads as held over: its press is dropped.
// Focus moving between windows of our own is no focus change here.
//
// Platform-neutral: it sees only the host's messages and the host's answer.
#pragma once

#include <functional>
#include <vector>

#include "host/host.h"
#include "host/pc_keyboard.h"

namespace engine::host {

class FocusKeyFilter {
public:
  // Asked when the focus has come back from another program, for each key
  // other than a modifier that is held over: whether the platform may still
  // send presses of it that the player has not made. False forgets the key,
  // so that its next press counts. Without an answer every such key stays
  // held over until its key-up.
  using KeysStillSent = std::function<bool(const PcKey& key)>;

  explicit FocusKeyFilter(KeysStillSent stillSent = nullptr) : stillSent_(std::move(stillSent)) {}

  // Whether `message` goes on to the handler; its modifier bits are made to
  // leave out the modifiers that are down only as keys held over.
  bool Pass(Message& message);
  // The pump has handed over every pending message.
  void BatchEnded();

private:
  // Whatever comes next is not directly after the ups or the Activate seen so far.
  void EndRuns();
  // The focus is back from another program: forget the held-over keys that
  // can send nothing more before their next press.
  void ForgetReleasedAway();
  // The modifier bits of the keys held over that no key outside them holds.
  int HeldOverOnlyModifiers() const;

  KeysStillSent stillSent_;
  std::vector<int> down_;            // keys that went down in our window and are still down
  std::vector<int> heldOver_;        // keys held across a focus change: their downs are dropped
  std::vector<int> releasedBefore_;  // keys whose ups came directly before, in this pump
  bool refocused_ = false;           // an Activate from outside came directly before, in this pump
};

}  // namespace engine::host
