// Keys held across a focus change: the bookkeeping of FocusKeyFilter.
#include "host/focus_key_filter.h"

#include <algorithm>

namespace engine::host {
namespace {

// The modifier bit of a key id (PcKeyId), 0 for a key that is no modifier.
int ModifierBit(int id) { return ModifierBitOfKey(id & 0xFF); }
bool IsModifier(int id) { return ModifierBit(id) != 0; }

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
// Each list holds a key at most once.
void Add(std::vector<int>& keys, int key) {
  if (!Contains(keys, key)) keys.push_back(key);
}
void Remove(std::vector<int>& keys, int key) { std::erase(keys, key); }

}  // namespace

bool FocusKeyFilter::Pass(Message& message) {
  const int key = PcKeyId({message.key, message.scan, message.extended});
  switch (message.kind) {
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
      // Any key-down ends the run of ups, so releasedBefore_ only ever holds ups that lie directly
      // before a Deactivate.
      releasedBefore_.clear();
      // Directly after an Activate from another program, a modifier press is taken for the
      // platform's re-press: the key becomes held over, and its down is dropped by the next check.
      if (refocused_ && IsModifier(key)) Add(heldOver_, key);
      if (Contains(heldOver_, key)) return false;
      Add(down_, key);
      break;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp:
      refocused_ = false;
      Remove(down_, key);
      Remove(heldOver_, key);
      Add(releasedBefore_, key);
      break;
    case MessageKind::Deactivate:
      if (!message.otherIsOurs) {
        // The keys still down and those just released both become held over; down_ is emptied
        // because the display layer now reads those keys as not held.
        for (int k : down_) Add(heldOver_, k);
        for (int k : releasedBefore_) Add(heldOver_, k);
        down_.clear();
      }
      EndRuns();
      break;
    case MessageKind::Activate:
      EndRuns();
      // Set after EndRuns, so the flag lasts until the next message that is not a modifier
      // key-down.
      refocused_ = !message.otherIsOurs;
      if (refocused_) ForgetReleasedAway();
      break;
    default: EndRuns(); break;
  }
  message.modifiers &= ~HeldOverOnlyModifiers();
  return true;
}

void FocusKeyFilter::BatchEnded() { EndRuns(); }

void FocusKeyFilter::EndRuns() {
  releasedBefore_.clear();
  refocused_ = false;
}

void FocusKeyFilter::ForgetReleasedAway() {
  // The modifiers still down come back as the platform's presses next.
  std::erase_if(heldOver_, [this](int k) {
    // A modifier is dropped here and comes back through Pass if the platform presses it again; any
    // other key is dropped only when the host answers that it can no longer be sent.
    return IsModifier(k) || (stillSent_ && !stillSent_(PcKeyOfId(k)));
  });
}

int FocusKeyFilter::HeldOverOnlyModifiers() const {
  int heldOver = 0, held = 0;
  for (int k : heldOver_) heldOver |= ModifierBit(k);
  for (int k : down_) held |= ModifierBit(k);
  // A bit that a key in down_ also holds is kept in the messages.
  return heldOver & ~held;
}

}  // namespace engine::host
