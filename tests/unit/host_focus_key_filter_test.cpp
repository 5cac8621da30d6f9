// The filter of keys held across a focus change, fed the message sequences
// the SDL host sees under X: which key messages reach the display layer, and
// with which modifier bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/focus_key_filter.h"

namespace engine::host {
namespace {

struct Key {
  int code, scan;
  bool extended;
};
constexpr Key kShiftL{16, 42, false}, kShiftR{16, 54, false}, kControl{17, 29, false},
    kRight{39, 77, true}, kR{82, 19, false};

// One message of a sequence, or the end of a pump.
struct Step {
  Message message;
  bool pumpEnd = false;
};

Message KeyMessage(MessageKind kind, Key key, bool repeat, int modifiers) {
  Message m;
  m.kind = kind;
  m.key = key.code;
  m.scan = key.scan;
  m.extended = key.extended;
  m.repeat = repeat;
  m.modifiers = modifiers;
  return m;
}
Step Down(Key key, int modifiers = 0) {
  return {KeyMessage(MessageKind::KeyDown, key, false, modifiers)};
}
Step Repeat(Key key) { return {KeyMessage(MessageKind::KeyDown, key, true, 0)}; }
Step Up(Key key, int modifiers = 0) {
  return {KeyMessage(MessageKind::KeyUp, key, false, modifiers)};
}
Step Plain(MessageKind kind, bool ours = false) {
  Message m;
  m.kind = kind;
  m.otherIsOurs = ours;
  return {m};
}
Step Lost(bool ours = false) { return Plain(MessageKind::Deactivate, ours); }
Step Gained(bool ours = false) { return Plain(MessageKind::Activate, ours); }
Step Move() { return Plain(MessageKind::MouseMove); }
const Step kPumpEnd{Message{}, true};

// Runs the steps through a filter whose host says that the keys in
// `stillSent` can still be sent (no answer at all when null). Per message: n
// when dropped, else y, or with `modifiers` the message's modifier bits as
// they leave the filter; | for each end of a pump.
std::string Filtered(const std::vector<Step>& steps, const std::vector<Key>* stillSent,
                     bool modifiers = false) {
  FocusKeyFilter::KeysStillSent answer;
  if (stillSent) {
    answer = [stillSent](const PcKey& key) {
      for (const Key& k : *stillSent) {
        if (k.code == key.key && k.scan == key.scan && k.extended == key.extended) return true;
      }
      return false;
    };
  }
  FocusKeyFilter filter(answer);
  std::string passed;
  for (const Step& step : steps) {
    if (step.pumpEnd) {
      filter.BatchEnded();
      passed += '|';
      continue;
    }
    Message message = step.message;
    if (!filter.Pass(message)) {
      passed += 'n';
    } else {
      passed += modifiers ? char('0' + message.modifiers) : 'y';
    }
  }
  return passed;
}

TEST(FocusKeyFilter, DropsWhatThePlatformResendsForKeysHeldAcrossAFocusChange) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string passed;  // per message y (passed) or n (dropped); | ends a pump
  };
  const std::vector<Case> cases = {
      // SDL releases the held keys itself, directly before the focus loss.
      {"released by the platform at focus loss, auto-repeated after the return",
       {Down(kRight), kPumpEnd, Up(kRight), Lost(), kPumpEnd, Gained(), kPumpEnd, Down(kRight),
        Repeat(kRight), kPumpEnd, Up(kRight), kPumpEnd, Down(kRight)},
       "y|yy|y|nn|y|y"},
      {"still down at the focus loss",
       {Down(kRight), Down(kR), kPumpEnd, Lost(), kPumpEnd, Gained(), kPumpEnd, Repeat(kR),
        Down(kRight), Up(kR), Down(kR), Down(kRight)},
       "yy|y|y|nnyyn"},
      {"modifier held at the focus loss, sent again at focus-in",
       {Down(kShiftL), kPumpEnd, Up(kShiftL), Lost(), kPumpEnd, Gained(), Down(kShiftL), kPumpEnd,
        Up(kShiftL), kPumpEnd, Down(kShiftL)},
       "y|yy|yn|y|y"},
      {"modifier pressed while another program had the focus, sent at focus-in",
       {Lost(), kPumpEnd, Gained(), Down(kShiftR), kPumpEnd, Move(), Down(kShiftR), Up(kShiftR),
        Down(kShiftR)},
       "y|yn|ynyy"},
      {"keys not held at the change pass, the other shift too",
       {Down(kShiftL), Down(kR), kPumpEnd, Up(kR), kPumpEnd, Move(), Lost(), kPumpEnd, Gained(),
        Down(kShiftL), kPumpEnd, Down(kR), Down(kShiftR), Down(kRight), Down(kShiftL)},
       "yy|y|yy|yn|yyyn"},
      {"modifier held at the focus loss, not sent again at focus-in: released meanwhile",
       {Down(kShiftL), kPumpEnd, Up(kShiftL), Lost(), kPumpEnd, Gained(), kPumpEnd, Down(kShiftL)},
       "y|yy|y|y"},
      {"presses after the focus-in's pump are real, also of a modifier",
       {Lost(), kPumpEnd, Gained(), kPumpEnd, Down(kShiftL), Down(kR)},
       "y|y|yy"},
      {"focus moving between windows of our own is no focus change",
       {Down(kShiftL), Down(kRight), kPumpEnd, Up(kShiftL), Up(kRight), Lost(true), Gained(true),
        Down(kShiftL), kPumpEnd, Down(kRight)},
       "yy|yyyyy|y"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.steps, nullptr), c.passed) << c.name;
}

// The host answers which keys held over the platform can still send: the
// others were released while another program had the focus.
TEST(FocusKeyFilter, ForgetsKeysTheHostSaysAreNoLongerSent) {
  const std::vector<Key> rStillDown = {kR};
  // Right and R held across; Right released while away, R not: Right's next
  // press and its repeats pass.
  EXPECT_EQ(Filtered({Down(kRight), Down(kR), kPumpEnd, Lost(), kPumpEnd, Gained(), kPumpEnd,
                      Down(kRight), Repeat(kR), Repeat(kRight)},
                     &rStillDown),
            "yy|y|y|yny");
  // The same when SDL's key-up at the focus loss came first.
  EXPECT_EQ(Filtered({Down(kRight), kPumpEnd, Up(kRight), Lost(), kPumpEnd, Gained(), kPumpEnd,
                      Down(kRight)},
                     &rStillDown),
            "y|yy|y|y");
}

TEST(FocusKeyFilter, LeavesOutTheModifierBitsOfModifiersOnlyHeldOver) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string modifiers;  // per message its modifier bits after the filter, n when dropped
  };
  const int shift = ModShift, control = ModControl;
  const std::vector<Case> cases = {
      {"shift held over: a press after the return carries no shift",
       {Down(kShiftL, shift), kPumpEnd, Up(kShiftL), Lost(), Gained(), Down(kShiftL, shift),
        kPumpEnd, Down(kRight, shift), Up(kRight, shift), Up(kShiftL), Down(kRight)},
       "1|000n|0000"},
      {"the other shift pressed after the return brings shift back, until it is released",
       {Down(kShiftL, shift), kPumpEnd, Up(kShiftL), Lost(), Gained(), Down(kShiftL, shift),
        kPumpEnd, Down(kShiftR, shift), Down(kR, shift), Up(kShiftR, shift), Down(kRight, shift)},
       "1|000n|1100"},
      {"only the held-over modifier's bit goes",
       {Down(kControl, control), kPumpEnd, Up(kControl), Lost(), Gained(), Down(kControl, control),
        kPumpEnd, Down(kShiftL, shift | control), Down(kR, shift | control)},
       "2|000n|11"},
      {"focus moving between windows of our own: the bits pass as they are",
       {Down(kShiftL, shift), Down(kR, shift), kPumpEnd, Lost(true), Gained(true), kPumpEnd,
        Down(kRight, shift)},
       "11|00|1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.steps, nullptr, true), c.modifiers) << c.name;
}

}  // namespace
}  // namespace engine::host
