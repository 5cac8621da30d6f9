// The system driver on a fake host: window messages to events (the whole
// table, side-specific modifier codes, modifier state, pointer tracking), the
// pump's re-entry guard and its recovery from an error, posted calls, and the
// timer resolution raised at start-up and restored at exit.
#include "display/system.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/program.h"
#include "base/error.h"
#include "base/exit_handlers.h"
#include "display/events.h"
#include "display/hooks.h"
#include "display/window_messages.h"
#include "host/pc_keyboard.h"
#include "unit/fake_host.h"

namespace engine {
namespace {

using host::Message;
using host::MessageKind;
using host::SidedKeyCode;

// The fields of an emitted TEvent that the tests compare; the defaulted == compares all five, and
// operator<< prints the event's name so a failed comparison reads clearly.
struct Seen {
  int id, data, mods, x, y;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << TEvent::DescriptionForId(s.id) << " data " << s.data << " mods " << s.mods
             << " at " << s.x << "," << s.y << "}";
}

std::vector<Seen> g_seen;
// Globals because RecordEvent is added as a plain function with no captures; tests set g_onEvent
// to act from inside the hook while an event is being emitted.
std::function<void()> g_onEvent;

// Data that is not a TEvent is not recorded, but g_onEvent still runs; the data is returned
// unchanged.
ObjectRef RecordEvent(int id, const ObjectRef& data, const ObjectRef& context) {
  auto event = std::dynamic_pointer_cast<TEvent>(data);
  if (event) g_seen.push_back({event->id, event->data, event->mods, event->x, event->y});
  if (g_onEvent) g_onEvent();
  return data;
}

class SystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The fake host is installed before the reset and the module start-ups so that they act on it,
    // as the resolution counts in the last tests show.
    host_ = &testing::InstallFakeHost();
    ResetModulesForTests();
    InitEventModule();
    InitSystemModule();
    // Messages sent to the fake host are translated as the pump delivers them, which the pump
    // tests rely on.
    host_->SetMessageHandler([](const Message& m) { TranslateWindowMessage(m, nullptr); });
    // Added only after InitEventModule, since EmitEventHook is -1 before the event module starts.
    AddHookFunction(EmitEventHook(), RecordEvent, nullptr, 0);
    g_seen.clear();
    g_onEvent = nullptr;
  }
  void TearDown() override {
    // Cleared so that a lambda capturing a finished test's locals cannot be called later.
    g_onEvent = nullptr;
    ResetModulesForTests();
  }

  // Translates one message directly, without the host or the pump, and returns only the events
  // emitted during that call.
  std::vector<Seen> Translate(const Message& message) {
    g_seen.clear();
    TranslateWindowMessage(message, nullptr);
    return g_seen;
  }

  testing::FakeHost* host_ = nullptr;
};

Message Msg(MessageKind kind) {
  Message m;
  m.kind = kind;
  return m;
}
// The key, scan code and extended bit go to the host's key message; repeat is set afterwards on
// the result.
Message Key(MessageKind kind, int key, int scan = 0, bool extended = false, bool repeat = false) {
  Message m = host::KeyMessage(kind, nullptr, {key, scan, extended});
  m.repeat = repeat;
  return m;
}
Message Mouse(MessageKind kind, int button, int x, int y, int wheel = 0) {
  Message m = Msg(kind);
  m.button = button;
  m.x = x;
  m.y = y;
  m.wheel = wheel;
  return m;
}

TEST_F(SystemTest, WindowMessagesBecomeEvents) {
  Message activateMinimized = Msg(MessageKind::Activate);
  activateMinimized.minimized = true;
  Message activateFromOurs = Msg(MessageKind::Activate);
  activateFromOurs.otherIsOurs = true;
  Message deactivateToOurs = Msg(MessageKind::Deactivate);
  deactivateToOurs.otherIsOurs = true;
  Message typed = Msg(MessageKind::Char);
  typed.character = 0xE9;

  const struct {
    const char* what;
    Message message;
    std::vector<Seen> events;
  } cases[] = {
      {"deactivate", Msg(MessageKind::Deactivate), {{257, 0, 0, 0, 0}}},
      {"deactivate to our window", deactivateToOurs, {}},
      {"activate", Msg(MessageKind::Activate), {{258, 0, 0, 0, 0}}},
      {"activate minimised", activateMinimized, {}},
      {"activate from our window", activateFromOurs, {}},
      {"close", Msg(MessageKind::Close), {{259, 0, 0, 0, 0}}},
      {"right arrow", Key(MessageKind::KeyDown, 39, 77, true), {{513, 39, 0, 0, 0}}},
      {"auto-repeat", Key(MessageKind::KeyDown, 39, 77, true, true), {{516, 39, 0, 0, 0}}},
      {"left shift", Key(MessageKind::KeyDown, 16, 42), {{513, 160, 0, 0, 0}}},
      {"right shift up", Key(MessageKind::KeyUp, 16, 54), {{514, 161, 0, 0, 0}}},
      {"left control", Key(MessageKind::KeyDown, 17, 29), {{513, 162, 0, 0, 0}}},
      {"right control", Key(MessageKind::KeyDown, 17, 29, true), {{513, 163, 0, 0, 0}}},
      {"left alt", Key(MessageKind::SysKeyDown, 18, 56), {{513, 164, 0, 0, 0}}},
      {"right alt up", Key(MessageKind::SysKeyUp, 18, 56, true), {{514, 165, 0, 0, 0}}},
      {"F10", Key(MessageKind::SysKeyDown, 121, 68), {{513, 121, 0, 0, 0}}},
      {"key 0", Key(MessageKind::KeyDown, 0, 1), {}},
      {"key 256", Key(MessageKind::KeyDown, 256, 1), {}},
      {"key 300 up", Key(MessageKind::KeyUp, 300, 1), {}},
      {"character", typed, {{515, 0xE9, 0, 0, 0}}},
      {"right button", Mouse(MessageKind::MouseDown, 2, 10, -5), {{1025, 2, 0, 10, -5}}},
      {"middle up", Mouse(MessageKind::MouseUp, 3, 7, 8), {{1026, 3, 0, 7, 8}}},
      {"move", Mouse(MessageKind::MouseMove, 0, 400, 300), {{1027, 0, 0, 400, 300}}},
      {"wheel two notches", Mouse(MessageKind::MouseWheel, 0, 1, 2, 240), {{1028, 2, 0, 1, 2}}},
      {"wheel part notch", Mouse(MessageKind::MouseWheel, 0, 1, 2, -119), {{1028, 0, 0, 1, 2}}},
      {"wheel back", Mouse(MessageKind::MouseWheel, 0, 1, 2, -360), {{1028, -3, 0, 1, 2}}},
      {"display mode lost", Msg(MessageKind::DisplayModeLost), {}},
  };
  // Left and right modifiers get separate codes: shift with scan 42 gives 160 and with scan 54
  // gives 161, control gives 162 or 163 by the extended bit. Key codes 0 and 256 or more give no
  // event. The wheel amount is divided by 120 and truncated toward zero: 240 gives 2, -119 gives
  // 0, -360 gives -3. Activation changes to or from one of the program's own windows, and
  // activation while minimised, give none.
  for (const auto& c : cases) EXPECT_EQ(Translate(c.message), c.events) << c.what;
}

TEST_F(SystemTest, SidedKeyCodeFoldsTheExtendedBitIntoTheScanCode) {
  // The scan code's high bit is masked off, so 42 | 0x80 is read as 42 and still gives the
  // left-shift code.
  EXPECT_EQ(SidedKeyCode(16, 42 | 0x80, false), 160);  // only 7 bits of the scan code count
  EXPECT_EQ(SidedKeyCode(65, 30, false), 65);
  // A scan code of a side-specific key overrides the key code: 65 with scan 42 still gives 160.
  EXPECT_EQ(SidedKeyCode(65, 42, false), 160);  // the scan code decides
  EXPECT_EQ(SidedKeyCode(13, 28, true), 13);    // keypad enter stays
}

TEST_F(SystemTest, ModifierStateFollowsModifierKeyMessagesOnly) {
  const auto withModifiers = [](Message m, int modifiers) {
    m.modifiers = modifiers;
    return m;
  };
  // The event's mods come from the modifier state, which this shift message set to 1.
  EXPECT_EQ(Translate(withModifiers(Key(MessageKind::KeyDown, 16, 42), host::ModShift)),
            (std::vector<Seen>{{513, 160, 1, 0, 0}}));
  // Not a modifier key: its modifier bits are not taken.
  EXPECT_EQ(Translate(withModifiers(Key(MessageKind::KeyDown, 65, 30),
                                    host::ModShift | host::ModControl)),
            (std::vector<Seen>{{513, 65, 1, 0, 0}}));
  // The A key's shift and control bits were not taken, so the state is still 1 rather than 3.
  EXPECT_EQ(ModifierState(), 1);
  Translate(withModifiers(Key(MessageKind::KeyDown, 17, 29), host::ModShift | host::ModControl));
  EXPECT_EQ(ModifierState(), 3);
  Translate(
      withModifiers(Key(MessageKind::KeyUp, 92, 92, true), host::ModSystem));  // right system key
  // The state is replaced by the message's bits, not combined with them: 3 becomes 8.
  EXPECT_EQ(ModifierState(), 8);
  Translate(withModifiers(Key(MessageKind::SysKeyUp, 18, 56), 0));
  EXPECT_EQ(ModifierState(), 0);
}

TEST_F(SystemTest, MouseMovesReportTheWindowUnderThePointerChanging) {
  int a = 0, b = 0;
  // Addresses of two locals serve only as two distinct window pointers.
  auto* first = reinterpret_cast<host::Window*>(&a);
  auto* second = reinterpret_cast<host::Window*>(&b);
  Message move = Mouse(MessageKind::MouseMove, 0, 5, 6);
  move.window = first;
  // The first move into a window emits an enter before the move; a second move in the same window
  // emits only the move.
  EXPECT_EQ(Translate(move), (std::vector<Seen>{{1029, 0, 0, 5, 6}, {1027, 0, 0, 5, 6}}));
  EXPECT_EQ(Translate(move), (std::vector<Seen>{{1027, 0, 0, 5, 6}}));
  move.window = second;
  // Moving into another window emits the leave of the old one, then the enter of the new one, then
  // the move.
  EXPECT_EQ(Translate(move),
            (std::vector<Seen>{{1030, 0, 0, 5, 6}, {1029, 0, 0, 5, 6}, {1027, 0, 0, 5, 6}}));
  // A window made where a closed one was is entered like any other.
  ForgetClosedWindow(second);
  // After the window is forgotten, the next move enters it with no leave before, as for a new
  // window.
  EXPECT_EQ(Translate(move), (std::vector<Seen>{{1029, 0, 0, 5, 6}, {1027, 0, 0, 5, 6}}));
  // Leaving the client area is left once; a late leave of a window the
  // pointer is no longer in says nothing; the next move enters again.
  Message leave = Mouse(MessageKind::MouseLeave, 0, -1, 7);
  leave.window = second;
  // A leave event carries the leave message's own coordinates, here -1 and 7.
  EXPECT_EQ(Translate(leave), (std::vector<Seen>{{1030, 0, 0, -1, 7}}));
  EXPECT_EQ(Translate(leave), (std::vector<Seen>{}));
  leave.window = first;
  EXPECT_EQ(Translate(leave), (std::vector<Seen>{}));
  EXPECT_EQ(Translate(move), (std::vector<Seen>{{1029, 0, 0, 5, 6}, {1027, 0, 0, 5, 6}}));
}

TEST_F(SystemTest, PumpIsNotReenteredAndRecoversFromAnError) {
  int pumpsSeenInside = -1;
  g_onEvent = [&] {
    // The count is read inside the hook, during the first pump, so it must be 1 there.
    pumpsSeenInside = host_->pumps;
    PollSystem();  // from inside a hook: returns at once
    WaitSystem();
    EXPECT_TRUE(SystemPumpRunning());
  };
  host_->Send(Msg(MessageKind::Close));
  PollSystem();
  EXPECT_EQ(pumpsSeenInside, 1);
  // The nested PollSystem and WaitSystem inside the hook neither pumped nor waited, leaving 1 pump
  // and 0 waits.
  EXPECT_EQ(host_->pumps, 1);
  EXPECT_EQ(host_->waits, 0);
  EXPECT_FALSE(SystemPumpRunning());

  // An error raised by a hook function reaches the caller of the pump, and
  // the pump works again afterwards.
  g_onEvent = [] { throw RuntimeError("from a hook"); };
  host_->Send(Msg(MessageKind::Close));
  // The error passes through the pump to this caller and the running flag is cleared on the way,
  // so the next WaitSystem pumps normally.
  EXPECT_THROW(PollSystem(), RuntimeError);
  EXPECT_FALSE(SystemPumpRunning());
  g_onEvent = nullptr;
  g_seen.clear();
  host_->Send(Msg(MessageKind::Close));
  WaitSystem();
  EXPECT_EQ(host_->waits, 1);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(SystemTest, PostedCallsRunInTheNextPump) {
  int ran = 0;
  PostCall([&] { ++ran; });
  // A posted call does not run at once; it waits for the next pump.
  EXPECT_EQ(ran, 0);
  PollSystem();
  EXPECT_EQ(ran, 1);
}

TEST_F(SystemTest, DriverMovesTheMouseThroughTheHost) {
  int movedX = -1, movedY = -1;
  // The host's callback records what the driver passes to it.
  host_->onMoveMouse = [&](int x, int y) { movedX = x, movedY = y; };
  ASSERT_NE(SystemDriver(), nullptr);
  SystemDriver()->MoveMouse(12, 34);
  EXPECT_EQ(movedX, 12);
  EXPECT_EQ(movedY, 34);
}

TEST_F(SystemTest, TimerResolutionRaisedOnceAndRestoredAtExit) {
  // SetUp already started the module, so after this second start-up the resolution has still been
  // raised only once.
  InitSystemModule();  // a second start-up does nothing
  EXPECT_EQ(host_->raisedResolution, 1);
  EXPECT_EQ(host_->restoredResolution, 0);
  // The exit handler that restores the resolution runs here, not before.
  RunExitHandlers();
  EXPECT_EQ(host_->restoredResolution, 1);
}

TEST_F(SystemTest, NoPumpBeforeStartUp) {
  // Undoes the system start-up from SetUp, so the poll below finds no pump to run.
  ResetSystemForTests();
  host_->Send(Msg(MessageKind::Close));
  PollSystem();
  EXPECT_EQ(host_->pumps, 0);
}

TEST(EventTest, NamesEmittingAndUserIds) {
  ResetModulesForTests();
  // Before the event module starts there is no emit hook, and emitting an event reaches nothing
  // and does not fail.
  EXPECT_EQ(EmitEventHook(), -1);
  TEvent::Create(EventKeyDown, nullptr, 1, 0, 0, 0, nullptr)->Emit();  // reaches no chain
  InitEventModule();
  // A second start-up keeps the same hook id 0.
  InitEventModule();
  EXPECT_EQ(EmitEventHook(), 0);
  const struct {
    int id;
    const char* name;
  } names[] = {{257, "AppSuspend"},    {261, "AppIdle"},        {516, "KeyRepeat"},
               {1030, "MouseLeave"},   {2049, "TimerTick"},     {4097, "HotkeyHit"},
               {8201, "GadgetShape"},  {16389, "WindowAccept"}, {32769, "MenuAction"},
               {65538, "StreamAvail"}, {131073, "ProcessExit"}};
  for (const auto& n : names) EXPECT_EQ(TEvent::DescriptionForId(n.id), n.name);
  EXPECT_EQ(TEvent::DescriptionForId(12345), "Unknown event id 12345");

  const int first = TEvent::AllocUserId();
  EXPECT_EQ(TEvent::AllocUserId(), first + 1);
  // User ids are handed out one after another and read as unknown until a name is registered for
  // them.
  EXPECT_EQ(TEvent::DescriptionForId(first), "Unknown event id " + std::to_string(first));
  TEvent::RegisterId(first, "Mine");
  EXPECT_EQ(TEvent::Create(first, nullptr, 7, 1, 2, 3, nullptr)->ToString(),
            "Mine: data=7, mods=1, x=2, y=3");

  // An event on the stack can be emitted too; hooks see the same object.
  const TEvent* seen = nullptr;
  // Static so that the lambda below can reach `seen` with no captures, as a plain hook function
  // must.
  static const TEvent** where;
  where = &seen;
  AddHookFunction(
      EmitEventHook(),
      [](int, const ObjectRef& data, const ObjectRef&) -> ObjectRef {
        *where = dynamic_cast<TEvent*>(data.get());
        return data;
      },
      nullptr, 0);
  TEvent onStack;
  onStack.Emit();
  // The hook received the stack object's own address, so Emit passes the event itself rather than
  // a copy.
  EXPECT_EQ(seen, &onStack);
  // This test has no fixture, so it clears the modules and hooks it started itself.
  ResetModulesForTests();
}

}  // namespace
}  // namespace engine
