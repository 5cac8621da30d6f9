// The filter of keys held across a focus change, fed the message sequences
// the SDL host sees under X: which key messages reach the display layer.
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
constexpr Key kShiftL{16, 42, false}, kShiftR{16, 54, false}, kRight{39, 77, true}, kR{82, 19, false};

// One message of a sequence, or the end of a pump.
struct Step {
  Message message;
  bool pumpEnd = false;
};

Message KeyMessage(MessageKind kind, Key key, bool repeat = false) {
  Message m;
  m.kind = kind;
  m.key = key.code;
  m.scan = key.scan;
  m.extended = key.extended;
  m.repeat = repeat;
  return m;
}
Step Down(Key key) { return {KeyMessage(MessageKind::KeyDown, key)}; }
Step Repeat(Key key) { return {KeyMessage(MessageKind::KeyDown, key, true)}; }
Step Up(Key key) { return {KeyMessage(MessageKind::KeyUp, key)}; }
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
       {Down(kRight), Down(kR), kPumpEnd, Lost(), kPumpEnd, Gained(), kPumpEnd, Repeat(kR), Down(kRight),
        Up(kR), Down(kR), Down(kRight)},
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
       {Down(kShiftL), Down(kR), kPumpEnd, Up(kR), kPumpEnd, Move(), Lost(), kPumpEnd, Gained(), kPumpEnd,
        Down(kR), Down(kShiftR), Down(kRight), Down(kShiftL)},
       "yy|y|yy|y|yyyn"},
      {"presses after the focus-in's pump are real, also of a modifier",
       {Lost(), kPumpEnd, Gained(), kPumpEnd, Down(kShiftL), Down(kR)},
       "y|y|yy"},
      {"focus moving between windows of our own is no focus change",
       {Down(kShiftL), Down(kRight), kPumpEnd, Up(kShiftL), Up(kRight), Lost(true), Gained(true),
        Down(kShiftL), kPumpEnd, Down(kRight)},
       "yy|yyyyy|y"},
  };
  for (const Case& c : cases) {
    FocusKeyFilter filter;
    std::string passed;
    for (const Step& step : c.steps) {
      if (step.pumpEnd) {
        filter.BatchEnded();
        passed += '|';
      } else {
        passed += filter.Pass(step.message) ? 'y' : 'n';
      }
    }
    EXPECT_EQ(passed, c.passed) << c.name;
  }
}

}  // namespace
}  // namespace engine::host
