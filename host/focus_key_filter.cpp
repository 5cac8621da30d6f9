// Keys held across a focus change: the bookkeeping of FocusKeyFilter.
#include "host/focus_key_filter.h"

#include <algorithm>

namespace engine::host {
namespace {

// A physical key: its code, scan code and extended flag (left and right shift
// share their code).
int KeyId(const Message& m) { return (m.key & 0xFF) | (m.scan & 0x7F) << 8 | (m.extended ? 1 << 15 : 0); }

bool IsModifier(int key) { return key == 16 || key == 17 || key == 18 || key == 91 || key == 92; }

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
void Add(std::vector<int>& keys, int key) {
  if (!Contains(keys, key)) keys.push_back(key);
}
void Remove(std::vector<int>& keys, int key) { std::erase(keys, key); }

}  // namespace

bool FocusKeyFilter::Pass(const Message& message) {
  const int key = KeyId(message);
  switch (message.kind) {
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
      releasedBefore_.clear();
      if (refocused_ && IsModifier(message.key)) Add(heldOver_, key);
      if (Contains(heldOver_, key)) return false;
      Add(down_, key);
      return true;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp:
      refocused_ = false;
      Remove(down_, key);
      Remove(heldOver_, key);
      Add(releasedBefore_, key);
      return true;
    case MessageKind::Deactivate:
      if (!message.otherIsOurs) {
        for (int k : down_) Add(heldOver_, k);
        for (int k : releasedBefore_) Add(heldOver_, k);
        down_.clear();
      }
      EndRuns();
      return true;
    case MessageKind::Activate:
      EndRuns();
      refocused_ = !message.otherIsOurs;
      return true;
    default:
      EndRuns();
      return true;
  }
}

void FocusKeyFilter::BatchEnded() { EndRuns(); }

void FocusKeyFilter::EndRuns() {
  releasedBefore_.clear();
  refocused_ = false;
}

}  // namespace engine::host
