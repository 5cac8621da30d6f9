// Polled input fed through the whole path on a fake host: host messages →
// TranslateWindowMessage → emit-event chain → PolledInputHook → tables →
// queries, each query pumping first.
#include "display/polled_input.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "display/events.h"
#include "display/hooks.h"
#include "display/system.h"
#include "display/window_messages.h"
#include "host/pc_keyboard.h"
#include "unit/fake_host.h"

namespace engine {
namespace {

using host::Message;
using host::MessageKind;

class PolledInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    host_ = &testing::InstallFakeHost();
    ResetModulesForTests();
    InitEventModule();
    InitSystemModule();
    InitPolledInputModule();
    host_->SetMessageHandler([](const Message& m) { TranslateWindowMessage(m, nullptr); });
    EnablePolledInput(nullptr);
  }
  void TearDown() override { ResetModulesForTests(); }

  void Send(MessageKind kind, int key = 0, int scan = 0, bool extended = false,
            bool repeat = false) {
    Message m = host::KeyMessage(kind, nullptr, {key, scan, extended});
    m.repeat = repeat;
    host_->Send(m);
  }
  void Press(int key) {
    Send(MessageKind::KeyDown, key);
    Send(MessageKind::KeyUp, key);
  }
  void Type(int character) {
    Message m;
    m.kind = MessageKind::Char;
    m.character = character;
    host_->Send(m);
  }
  void Mouse(MessageKind kind, int button, int x = 0, int y = 0, int wheel = 0) {
    Message m;
    m.kind = kind;
    m.button = button;
    m.x = x;
    m.y = y;
    m.wheel = wheel;
    host_->Send(m);
  }

  testing::FakeHost* host_ = nullptr;
};

TEST_F(PolledInputTest, HitsAreCountedUntilReadAndHeldKeysCountOnce) {
  Press(27);
  EXPECT_EQ(KeyHitCount(27), 1);  // pressed and released between two frames
  EXPECT_EQ(KeyHitCount(27), 0);

  Press(82);
  Press(82);
  Press(82);
  EXPECT_EQ(KeyHitCount(82), 3);

  // Held with auto-repeat: one hit, down until released, never reset by reading.
  Send(MessageKind::KeyDown, 39);
  for (int i = 0; i < 5; ++i) Send(MessageKind::KeyDown, 39, 0, false, true);
  Send(MessageKind::KeyDown, 39);  // a down for a key already down is no new press
  for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(IsKeyDown(39), 1);
  EXPECT_EQ(KeyHitCount(39), 1);
  Send(MessageKind::KeyUp, 39);
  EXPECT_EQ(IsKeyDown(39), 0);
}

TEST_F(PolledInputTest, SideSpecificModifierCodes) {
  Send(MessageKind::KeyDown, 16, 42);           // left shift
  Send(MessageKind::SysKeyDown, 18, 56, true);  // right alt
  EXPECT_EQ(IsKeyDown(160), 1);
  EXPECT_EQ(IsKeyDown(16), 0);
  EXPECT_EQ(IsKeyDown(165), 1);
  EXPECT_EQ(IsKeyDown(18), 0);
  EXPECT_EQ(KeyHitCount(160), 1);
}

TEST_F(PolledInputTest, SuspendAndResumeClearHeldKeys) {
  Send(MessageKind::KeyDown, 39);
  EXPECT_EQ(IsKeyDown(39), 1);
  Send(MessageKind::Deactivate);
  EXPECT_EQ(IsKeyDown(39), 0);
  EXPECT_EQ(IsAppSuspended(), 1);

  Send(MessageKind::KeyDown, 39, 0, false, true);  // still held: repeats are ignored
  Send(MessageKind::Activate);
  Send(MessageKind::KeyDown, 39, 0, false, true);
  EXPECT_EQ(IsAppSuspended(), 0);
  EXPECT_EQ(IsKeyDown(39), 0);
  EXPECT_EQ(KeyHitCount(39), 0);
  Send(MessageKind::KeyUp, 39);
  Send(MessageKind::KeyDown, 39);
  EXPECT_EQ(IsKeyDown(39), 1);
}

TEST_F(PolledInputTest, TerminateRequestIsReadOnce) {
  EXPECT_EQ(AppTerminateRequested(), 0);
  Send(MessageKind::Close);
  EXPECT_EQ(AppTerminateRequested(), 1);
  EXPECT_EQ(AppTerminateRequested(), 0);
}

TEST_F(PolledInputTest, CodesOutsideTheTablesAnswerZeroAndChangeNothing) {
  Press(65);
  for (int key : {-1, 256, 1000}) {
    EXPECT_EQ(KeyHitCount(key), 0);
    EXPECT_EQ(IsKeyDown(key), 0);
  }
  for (int button : {0, 4, -2}) {
    EXPECT_EQ(MouseHitCount(button), 0);
    EXPECT_EQ(IsMouseDown(button), 0);
  }
  EXPECT_EQ(KeyHitCount(65), 1);

  // Events carrying codes outside the tables (from other sources) are dropped.
  for (int code : {-1, 256, 70000}) {
    TEvent::Create(EventKeyDown, nullptr, code, 0, 0, 0, nullptr)->Emit();
    TEvent::Create(EventMouseDown, nullptr, code, 0, 0, 0, nullptr)->Emit();
  }
  for (int key = 0; key < 256; ++key) ASSERT_EQ(KeyHitCount(key), 0) << key;
  for (int button = 1; button <= 3; ++button) ASSERT_EQ(MouseHitCount(button), 0);
}

TEST_F(PolledInputTest, AQueryFromInsideAHookDoesNotPump) {
  static int hitsInside;
  static int pumpsInside;
  static testing::FakeHost* host;
  host = host_;
  hitsInside = pumpsInside = -1;
  AddHookFunction(
      EmitEventHook(),
      [](int, const ObjectRef& data, const ObjectRef&) -> ObjectRef {
        auto event = std::static_pointer_cast<TEvent>(data);
        if (event->id == EventKeyUp) {
          const int before = host->pumps;
          hitsInside = KeyHitCount(38);
          pumpsInside = host->pumps - before;
        }
        return data;
      },
      nullptr, -1);  // after the polled-input hook
  const int before = host_->pumps;
  Press(38);
  Press(38);
  PollSystem();
  EXPECT_EQ(host_->pumps - before, 1);
  EXPECT_EQ(pumpsInside, 0);
  EXPECT_EQ(hitsInside, 1);  // the second press, counted after the first read
  EXPECT_EQ(KeyHitCount(38), 0);
}

TEST_F(PolledInputTest, TypedCharactersQueueUpToTwoHundredFiftySix) {
  for (int i = 0; i < 300; ++i) Type(1000 + i);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(NextTypedChar(), 1000 + i);
  EXPECT_EQ(NextTypedChar(), 0);  // the 44 beyond were dropped
  Type('a');                      // the ring goes on after wrapping
  Type('b');
  EXPECT_EQ(NextTypedChar(), 'a');
  EXPECT_EQ(NextTypedChar(), 'b');
  Type('c');
  FlushKeyState();
  EXPECT_EQ(NextTypedChar(), 0);  // the flush pumped 'c' in, then emptied the ring
}

TEST_F(PolledInputTest, MouseTables) {
  Mouse(MessageKind::MouseMove, 0, 100, 50);
  Mouse(MessageKind::MouseDown, 1, 100, 50);
  Mouse(MessageKind::MouseUp, 1, 100, 50);
  Mouse(MessageKind::MouseDown, 1, 100, 50);
  Mouse(MessageKind::MouseDown, 3, 100, 50);
  Mouse(MessageKind::MouseWheel, 0, 0, 0, 240);
  Mouse(MessageKind::MouseWheel, 0, 0, 0, -120);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 50);
  EXPECT_EQ(MouseHitCount(1), 2);
  EXPECT_EQ(IsMouseDown(1), 1);
  EXPECT_EQ(IsMouseDown(3), 1);
  EXPECT_EQ(IsMouseDown(2), 0);
  EXPECT_EQ(MouseWheel(), 1);
  EXPECT_EQ(MouseXSpeed(), 100);
  EXPECT_EQ(MouseXSpeed(), 0);
  Mouse(MessageKind::MouseMove, 0, 90, 70);
  EXPECT_EQ(MouseXSpeed(), -10);
  EXPECT_EQ(MouseYSpeed(), 70);
  EXPECT_EQ(MouseWheelSpeed(), 1);
  FlushMouseState();
  EXPECT_EQ(IsMouseDown(1), 0);
  EXPECT_EQ(MouseWheel(), 0);
  EXPECT_EQ(MouseWheelSpeed(), 0);
  EXPECT_EQ(MouseX(), 90);  // the position stays
}

TEST_F(PolledInputTest, WaitsBlockUntilAKeyIsHitOrACharacterTyped) {
  Press(50);                // pending before the wait: flushed by it
  host_->Later(10, [] {});  // something that is no key
  host_->Later(20, [this] { Press(70); });
  EXPECT_EQ(WaitKeyHit(), 70);
  EXPECT_EQ(host_->waits, 2);

  Type('p');
  host_->Later(5, [this] { Type('q'); });
  EXPECT_EQ(WaitTypedChar(), 'q');

  host_->Later(5, [this] { Mouse(MessageKind::MouseDown, 2); });
  EXPECT_EQ(WaitMouseHit(), 2);

  // From inside a pump no message can arrive: the waits give up at once.
  static int fromHook = -1;
  AddHookFunction(
      EmitEventHook(),
      [](int, const ObjectRef& data, const ObjectRef&) -> ObjectRef {
        fromHook = WaitKeyHit() + WaitTypedChar() + WaitMouseHit();
        return data;
      },
      nullptr, -1);
  Press(1);
  PollSystem();
  EXPECT_EQ(fromHook, 0);
}

TEST_F(PolledInputTest, SourceFilterAndDisabling) {
  DisablePolledInput();
  Press(65);
  EXPECT_EQ(KeyHitCount(65), 0);  // not in the chain

  auto mine = std::make_shared<TObject>();
  EnablePolledInput(mine);
  EnablePolledInput(nullptr);  // already enabled: the filter stays
  Press(65);                   // window events carry no source
  EXPECT_EQ(KeyHitCount(65), 0);
  TEvent::Create(EventKeyDown, mine, 66, 0, 0, 0, nullptr)->Emit();
  EXPECT_EQ(KeyHitCount(66), 1);

  // Disabling clears the tables.
  EXPECT_EQ(IsKeyDown(66), 1);
  DisablePolledInput();
  EXPECT_EQ(IsKeyDown(66), 0);
}

}  // namespace
}  // namespace engine
