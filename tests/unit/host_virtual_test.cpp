// The virtual host without windows: the script parser, and the virtual clock,
// timers, scripted events and posted calls in their order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/quoted.h"
#include "host/virtual/virtual_host.h"

namespace engine::host {
namespace {

using Kind = VirtualEvent::Kind;

// Each event kind appears on one line. A press, a click and a pad press each expand into a Down
// and an Up at the same time, sharing the source line. Lines are counted from 1, comment and blank
// lines included. A trailing carriage return or # comment is ignored.
TEST(VirtualScriptParser, ExpandsPressesAndKeepsLineNumbers) {
  const VirtualScript script = ParseVirtualScript(
      "# start\n"
      "\n"
      "  0 down 39   # run right\n"
      "100 up 39\n"
      "100 press 165\n"
      "250 suspend\n"
      "300 resume\r\n"
      "400 close\n"
      "500 down Escape\n"
      "500 press r\n"
      "600 move 20 -5\n"
      "600 click right\n"
      "700 mousedown 3\n"
      "700 mouseup middle\n"
      "800 wheel -2\n"
      "900 pad 3 press LeftShoulder\n"
      "900 pad 0 axis 1 -1\n");
  struct Expected {
    int time;
    Kind kind;
    int code;
    int line;
  };
  // Fifteen event lines give nineteen events. Key names match in any case: Escape is 27 and r is
  // 82. Mouse button right is 2 and middle is 3, and the pad button LeftShoulder is 9.
  const std::vector<Expected> expected = {
      {0, Kind::Down, 39, 3},          {100, Kind::Up, 39, 4},        {100, Kind::Down, 165, 5},
      {100, Kind::Up, 165, 5},         {250, Kind::Suspend, 0, 6},    {300, Kind::Resume, 0, 7},
      {400, Kind::Close, 0, 8},        {500, Kind::Down, 27, 9},      {500, Kind::Down, 82, 10},
      {500, Kind::Up, 82, 10},         {600, Kind::MouseMove, 0, 11}, {600, Kind::MouseDown, 2, 12},
      {600, Kind::MouseUp, 2, 12},     {700, Kind::MouseDown, 3, 13}, {700, Kind::MouseUp, 3, 14},
      {800, Kind::MouseWheel, -2, 15}, {900, Kind::PadDown, 9, 16},   {900, Kind::PadUp, 9, 16},
      {900, Kind::PadAxis, 1, 17},
  };
  ASSERT_EQ(script.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(script[i].time, expected[i].time);
    EXPECT_EQ(script[i].kind, expected[i].kind);
    EXPECT_EQ(script[i].code, expected[i].code);
    EXPECT_EQ(script[i].line, expected[i].line);
  }
  // script[10] is the move, with its offsets in x and y. script[18] is the pad axis, whose
  // position -1 is scaled to -32767.
  EXPECT_EQ(script[10].x, 20);
  EXPECT_EQ(script[10].y, -5);
  EXPECT_EQ(script[16].pad, 3);
  EXPECT_EQ(script[18].pad, 0);
  EXPECT_EQ(script[18].value, -32767);
  // Text that is empty, or holds only comments and blank lines, gives no events instead of an
  // error.
  EXPECT_TRUE(ParseVirtualScript("").empty());
  EXPECT_TRUE(ParseVirtualScript("# nothing\n\n").empty());
}

TEST(VirtualScriptParser, RefusesAMalformedLineWithItsNumberAndReason) {
  // Each bad line comes as line 4, after a comment, a blank line and a good event at 5.
  const std::string prefix = "# keys\n\n5 press 27\n";
  // Event words are matched with case (DOWN is refused), though key names are not. 99999999999 is
  // refused as a time just as 1.5 is. 0004 reads as 4, which comes before 5. A byte order mark on
  // a later line is part of the time token, and it is shown escaped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc down 27", "line 4: time 'abc' is not a whole number of milliseconds"},
      {"1.5 close", "line 4: time '1.5' is not a whole number of milliseconds"},
      {"99999999999 close", "line 4: time '99999999999' is not a whole number of milliseconds"},
      {"10", "line 4: an event must follow the time"},
      {"10 jump 27", "line 4: unknown event 'jump'"},
      {"10 DOWN 27", "line 4: unknown event 'DOWN'"},
      {"10 down", "line 4: 'down' needs a key"},
      {"10 press", "line 4: 'press' needs a key"},
      {"10 up xx", "line 4: 'xx' is neither a key code 1..255 nor a key's name"},
      {"10 up Shift", "line 4: 'Shift' is neither a key code 1..255 nor a key's name"},
      {"10 move 5", "line 4: 'move' needs x and y"},
      {"10 move 5 y", "line 4: y 'y' is not a whole number"},
      {"10 move 1 2 3", "line 4: unexpected '3' after the event"},
      {"10 click 4", "line 4: '4' is not a mouse button (1, 2, 3, left, right or middle)"},
      {"10 mousedown Left",
       "line 4: 'Left' is not a mouse button (1, 2, 3, left, right or middle)"},
      {"10 wheel", "line 4: 'wheel' needs a number of notches"},
      {"10 wheel +-1", "line 4: wheel '+-1' is not a whole number"},
      {"10 pad", "line 4: 'pad' needs a pad 0..3 and what it does"},
      {"10 pad 4 connect", "line 4: pad '4' is not a pad 0..3"},
      {"10 pad 0 jump", "line 4: unknown pad event 'jump'"},
      {"10 pad 0 down", "line 4: 'pad down' needs a button"},
      {"10 pad 0 down z", "line 4: 'z' is not a pad button"},
      {"10 pad 0 press 15", "line 4: pad button 15 is outside 0..14"},
      {"10 pad 0 axis leftx", "line 4: 'pad axis' needs an axis and a position"},
      {"10 pad 0 axis leftx 1.5", "line 4: axis position '1.5' is not a number from -1 to 1"},
      {"10 pad 0 axis leftx nan", "line 4: axis position 'nan' is not a number from -1 to 1"},
      {"10 pad 0 axis middle 0", "line 4: 'middle' is not a pad axis"},
      {"10 pad 0 connect now", "line 4: unexpected 'now' after the event"},
      {"10 down 0", "line 4: key code 0 is outside 1..255"},
      {"10 down 256", "line 4: key code 256 is outside 1..255"},
      {"10 down -1", "line 4: key code -1 is outside 1..255"},
      {"10 close now", "line 4: unexpected 'now' after the event"},
      {"10 press 27 28", "line 4: unexpected '28' after the event"},
      {"4 close", "line 4: time 4 is before the previous event's time 5"},
      {"0004 close", "line 4: time 4 is before the previous event's time 5"},
      // What a message quotes is cut at 40 bytes and shows control and
      // non-ASCII bytes escaped.
      // NOLINTNEXTLINE(bugprone-string-constructor): a word of ten million bytes, on purpose
      {"10 " + std::string(10'000'000, 'k') + " 27",
       "line 4: unknown event '" + std::string(40, 'k') + "...'"},
      {std::string("10 do\0wn\x1b[2J\xff 27", 15),
       "line 4: unknown event 'do\\x00wn\\x1b[2J\\xff'"},
      {"\xEF\xBB\xBF"
       "10 close",
       "line 4: time '\\xef\\xbb\\xbf10' is not a whole number of milliseconds"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    try {
      // Each case becomes a whole script: the prefix, the bad line, and then a valid line. The
      // error must therefore be raised at the bad line and not at the end of input, and the whole
      // of what() is compared.
      ParseVirtualScript(prefix + line + "\n6 close\n");
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// The UTF-8 byte order mark is dropped only at the very start of the text. The press gives two
// events and the close one, three in all.
TEST(VirtualScriptParser, SkipsAByteOrderMarkAtTheStart) {
  const VirtualScript script = ParseVirtualScript(
      "\xEF\xBB\xBF"
      "10 press 82\n20 close\n");
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0].time, 10);
  EXPECT_EQ(script[2].kind, Kind::Close);
}

// Quoted wraps a token in single quotes. It keeps at most 40 bytes and adds ... when there are
// more, so 41 a's come out as 40 and .... It writes NUL, tab, backslash and bytes such as 0x7f,
// 0x80 and 0xc3 as \xNN in lower-case hex.
TEST(Quoted, CutsAndEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "''"},
      {"down", "'down'"},
      {std::string(40, 'a'), "'" + std::string(40, 'a') + "'"},
      {std::string(41, 'a'), "'" + std::string(40, 'a') + "...'"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"tab\there\\", "'tab\\x09here\\x5c'"},
      {"\x7f\x80\xc3\xa9", "'\\x7f\\x80\\xc3\\xa9'"},
  };
  for (const auto& [token, quoted] : cases) EXPECT_EQ(Quoted(token), quoted);
}

TEST(VirtualScriptParser, RefusesWhatCannotBeReadToItsEnd) {
  // A folder opens like a file on POSIX systems, and its first read fails.
  const std::string folder = ::testing::TempDir();
  EXPECT_THROW(LoadVirtualScript(folder), RuntimeError);
#ifndef _WIN32
  // A file whose first read fails with an I/O error.
  try {
    // Only the start of the message is checked: the path, then 'cannot be read ('. What follows
    // that is not compared.
    LoadVirtualScript("/proc/self/mem");
    ADD_FAILURE() << "accepted";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("/proc/self/mem: cannot be read (", 0), 0u) << e.what();
  }
#endif
}

// An error from a file is the parser's message with the path and ': ' in front. Once the file is
// removed, loading it throws as well.
TEST(VirtualScriptParser, LoadsAFileAndNamesItInErrors) {
  const std::string path = ::testing::TempDir() + "host_virtual_test_script.txt";
  { std::ofstream(path) << "10 press 82\n20 bogus\n"; }
  try {
    LoadVirtualScript(path);
    ADD_FAILURE() << "accepted";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": line 2: unknown event 'bogus'");
  }
  { std::ofstream(path) << "10 press 82\n"; }
  EXPECT_EQ(LoadVirtualScript(path).size(), 2u);
  std::remove(path.c_str());
  EXPECT_THROW(LoadVirtualScript(path), RuntimeError);
}

// The clock starts at 0x7FFFFFF0 and moves only by positive delays; a pump, a delay of -1 and one
// of 0 leave it where it is. A 32 ms delay takes it to 0x80000010, which is negative as an int,
// while Elapsed counts 32 without wrapping.
TEST(VirtualClock, MovesOnlyByDelaysAndWaitsAndWraps) {
  auto host = MakeVirtualHost(0x7FFFFFF0, {});
  EXPECT_EQ(host->MilliClock(), 0x7FFFFFF0);
  host->Pump();
  EXPECT_EQ(host->MilliClock(), 0x7FFFFFF0);
  host->DelayMillis(-1);
  host->DelayMillis(0);
  EXPECT_EQ(host->Elapsed(), 0);
  host->DelayMillis(32);
  EXPECT_EQ(host->MilliClock(), int(0x80000010u));  // wrapped past the largest int
  EXPECT_EQ(host->Elapsed(), 32);
}

// With no timer, script event or posted call pending, a wait could never return, so WaitAndPump
// throws ProgramEnd with code 0.
TEST(VirtualClock, WaitWithNothingPendingEndsTheRun) {
  auto host = MakeVirtualHost(0, {});
  try {
    host->WaitAndPump();
    ADD_FAILURE() << "the wait returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
}

// The timer starts at 1100 (1000 plus the 100 ms delay), so it is due at 1116, 1132, 1148 and so
// on. Each tick records the clock it sees.
TEST(VirtualTimer, TicksAtStartPlusWholePeriodsAndDeliversLateTicksTogether) {
  auto host = MakeVirtualHost(1000, {});
  host->DelayMillis(100);
  std::vector<int> tickClocks;
  const int id = host->StartPeriodicTimer(16, [&](int tickId) {
    EXPECT_EQ(tickId, id);
    tickClocks.push_back(host->MilliClock());
  });
  ASSERT_NE(id, 0);
  host->WaitAndPump();
  host->WaitAndPump();
  EXPECT_EQ(tickClocks, (std::vector<int>{1116, 1132}));
  // A slow frame: three periods pass while the program is busy; the next
  // pump delivers all three at once and the clock stays where it is.
  host->DelayMillis(50);
  host->Pump();
  // The clock is at 1182, past the ticks due at 1148, 1164 and 1180. All three are delivered in
  // this one pump, and each records 1182, not its due time.
  EXPECT_EQ(tickClocks.size(), 5u);
  EXPECT_EQ(host->MilliClock(), 1182);
  host->WaitAndPump();  // the schedule is kept: 1100 + 16 * 6
  EXPECT_EQ(tickClocks.back(), 1196);
  EXPECT_EQ(host->TicksDelivered(), 6);

  // Once the only timer is stopped nothing is pending, so the wait ends the run. A period of 0
  // gives id 0 and starts no timer.
  host->StopPeriodicTimer(id);
  EXPECT_THROW(host->WaitAndPump(), ProgramEnd);
  EXPECT_EQ(host->StartPeriodicTimer(0, [](int) {}), 0);
}

TEST(VirtualTimer, TimersTickInTimeOrderThenCreationOrder) {
  auto host = MakeVirtualHost(0, {});
  std::string order;
  const int a = host->StartPeriodicTimer(30, [&](int) { order += 'a'; });
  const int b = host->StartPeriodicTimer(20, [&](int) { order += 'b'; });
  ASSERT_NE(a, b);
  host->DelayMillis(60);
  host->Pump();  // b 20, b 40, a 30 ... at 60 a (made first) before b
  EXPECT_EQ(order, "babab");
}

TEST(VirtualEvents, ComeInScriptOrderBeforeTicksAtTheSameTime) {
  // No window is open, so the events are dropped, but they are still taken
  // in their turn; the tick at 32 sees how many came before it.
  auto host = MakeVirtualHost(0, ParseVirtualScript("16 press 27\n32 close\n40 close\n"));
  std::vector<int> eventsSeenByTicks;
  host->StartPeriodicTimer(16, [&](int) { eventsSeenByTicks.push_back(host->EventsDelivered()); });
  host->WaitAndPump();  // jumps to 16: the press (two events), then the tick
  EXPECT_EQ(host->MilliClock(), 16);
  host->WaitAndPump();  // 32: the close, then the tick
  host->WaitAndPump();  // 40: the second close
  // WaitAndPump jumps straight to the next thing due. At 40 only the second close is due, and the
  // next tick is at 48, so the third wait delivers no tick.
  EXPECT_EQ(host->MilliClock(), 40);
  EXPECT_EQ(eventsSeenByTicks, (std::vector<int>{2, 3}));
  EXPECT_EQ(host->EventsLeft(), 0);
}

// The clock starts at 500, after the event's time of 100. The first wait delivers the event
// without moving the clock back.
TEST(VirtualEvents, AnEventBeforeTheStartIsDueAtOnce) {
  auto host = MakeVirtualHost(500, ParseVirtualScript("100 close\n"));
  host->WaitAndPump();
  EXPECT_EQ(host->MilliClock(), 500);
  EXPECT_EQ(host->EventsDelivered(), 1);
}

TEST(VirtualPostedCalls, RunAtTheNextPumpInOrderFromAnyThread) {
  auto host = MakeVirtualHost(0, {});
  std::vector<int> ran;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) host->PostCall([&ran, i] { ran.push_back(i); });
  });
  poster.join();
  // Posting alone runs nothing; the calls wait for the pumping thread.
  EXPECT_TRUE(ran.empty());
  host->WaitAndPump();  // due at once: the clock does not move
  EXPECT_EQ(host->Elapsed(), 0);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);

  // A call posted by a call waits for the following pump, so a call that
  // keeps posting itself cannot hold a pump forever.
  int generations = 0;
  // The function holds itself by reference and posts itself again each time it runs. Each pump
  // therefore runs one generation, and two pumps give 2.
  std::function<void()> again = [&] {
    ++generations;
    host->PostCall(again);
  };
  host->PostCall(again);
  host->Pump();
  host->Pump();
  EXPECT_EQ(generations, 2);
}

// The call is posted at 0, and the ticks fall at 10 and 20 within the 25 ms delay. The pump runs
// them in time order: the call first, then both ticks.
TEST(VirtualPostedCalls, RunBeforeLaterTicks) {
  auto host = MakeVirtualHost(0, {});
  std::string order;
  host->StartPeriodicTimer(10, [&](int) { order += 't'; });
  host->PostCall([&] { order += 'c'; });  // posted at 0
  host->DelayMillis(25);
  host->Pump();
  EXPECT_EQ(order, "ctt");
}

}  // namespace
}  // namespace engine::host
