// Zipped games: real archives written by minizip's writer, unpacked into
// the temporary folder (a private TMPDIR here), the one top folder found,
// every unsafe or broken archive refused with its reason and nothing left
// behind, and an edited archive picked up by the next unpacking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "lua/player/game_archive.h"
#include "unit/zip_maker.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using zip_maker::Entry;
using zip_maker::ReadAll;
using zip_maker::WriteZip;

// Each test gets a folder named after the process and the test, so runs side by side or one after
// another do not share files.
class GameArchive : public ::testing::Test {
protected:
  void SetUp() override {
    // SystemTemporary is called here before SetTemporary changes the environment, so the path it
    // caches is the real system folder.
    dir_ = SystemTemporary() / ("game_archive_" + std::to_string(::getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an interrupted earlier run left under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    // The archives unpack under dir_/tmp, where a test sees all they leave.
    SetTemporary(dir_ / "tmp");
    archive_ = (dir_ / "game.zip").string();
  }
  // Restores the environment first, so later tests and the fixture's own folder removal see the
  // system temporary folder again.
  void TearDown() override {
    SetTemporary(SystemTemporary());
    fs::remove_all(dir_);
  }

  static const fs::path& SystemTemporary() {
    // Read once and cached: later calls return the folder as it was before any test changed the
    // variables it comes from.
    static const fs::path path = fs::temp_directory_path();
    return path;
  }
  // Windows takes the temporary folder from TMP and TEMP, other systems from TMPDIR; setenv's 1
  // overwrites an existing value.
  static void SetTemporary(const fs::path& path) {
    const std::string text = path.string();
#ifdef _WIN32
    _putenv_s("TMP", text.c_str());
    _putenv_s("TEMP", text.c_str());
#else
    setenv("TMPDIR", text.c_str(), 1);
#endif
  }

  bool TmpIsEmpty() const { return fs::is_empty(dir_ / "tmp"); }

  fs::path dir_;
  std::string archive_;
};

// Every byte value from 0 to 255, so a zero byte or a text-mode conversion while unpacking would
// change the content read back.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST_F(GameArchive, UnpacksAtTheRootOrInTheOneTopFolder) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string top;  // where main.lua is expected, below the unpacking
  };
  const std::vector<Case> cases = {
      {"at the root",
       {Entry("main.lua", "require('lib.colors')\n"), Entry("lib/colors.lua", "return {}\n"),
        Entry("assets/"), Entry("assets/ball.png", AllBytes()).Stored()},
       ""},
      {"in one top folder, as zip tools make it",
       {Entry("game/"), Entry("game/main.lua", "require('lib.colors')\n"),
        Entry("game/lib/colors.lua", "return {}\n"), Entry("game/assets/ball.png", AllBytes())},
       "game"},
      {"with macOS's resource forks beside the top folder",
       {Entry("game/main.lua", "require('lib.colors')\n"),
        Entry("game/lib/colors.lua", "return {}\n"), Entry("game/assets/ball.png", AllBytes()),
        Entry("__MACOSX/game/._main.lua", "a resource fork")},
       "game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same archive path.
    ASSERT_TRUE(WriteZip(archive_, c.entries));
    {
      // The game is scoped to this block; when it is destroyed its unpacked folder must go, which
      // is checked after the block.
      TGameArchive game(archive_);
      const fs::path dir(game.gameDir());
      // The unpacking must land under the test's own temporary folder, which proves the
      // environment set in SetUp was used.
      EXPECT_TRUE(game.gameDir().starts_with((dir_ / "tmp").string())) << game.gameDir();
      if (!c.top.empty()) {
        EXPECT_EQ(dir.filename(), c.top);
      }
      EXPECT_EQ(ReadAll((dir / "main.lua").string()), "require('lib.colors')\n");
      EXPECT_EQ(ReadAll((dir / "lib/colors.lua").string()), "return {}\n");
      EXPECT_EQ(ReadAll((dir / "assets/ball.png").string()), AllBytes());
      // The __MACOSX folder of the third case must not be unpacked beside the game folder.
      EXPECT_FALSE(fs::exists(dir.parent_path() / "__MACOSX"));
      // Right after unpacking, the archive on disk matches what was unpacked.
      EXPECT_FALSE(game.Changed());
    }
    EXPECT_TRUE(TmpIsEmpty()) << "the temporary folder goes with the game";
  }
}

TEST_F(GameArchive, RefusesUnsafeAndBrokenArchivesWithTheirReasons) {
  const Entry main("main.lua", "print('hi')\n");
  // Forty thousand zeros compress to little but unpack in full, so the size limits below are on
  // unpacked bytes: two of them exceed 65536, one exceeds 1000.
  const std::string zeros(40'000, '\0');
  // The mangle and limits default to none and the default limits, so most cases give only entries
  // and the expected reason.
  struct Case {
    Case(std::vector<Entry> entries_, std::string reason_,
         std::function<void(std::string&)> mangle_ = {}, TArchiveLimits limits_ = {})
        : entries(std::move(entries_)),
          reason(std::move(reason_)),
          mangle(std::move(mangle_)),
          limits(limits_) {}
    std::vector<Entry> entries;
    std::string reason;
    std::function<void(std::string&)> mangle;  // the archive's bytes, changed after writing
    TArchiveLimits limits;
  };
  // Builds limits that change just the entry and byte counts; each case passes the default for the
  // one it does not test.
  const auto limits = [](int64_t entries, int64_t bytes) {
    TArchiveLimits few;
    few.entries = entries;
    few.bytes = bytes;
    return few;
  };
  const std::vector<Case> cases = {
      {{main, Entry("../../../escape.lua", "x")},
       "an entry's name has '..' in it: '../../../escape.lua'"},
      {{main, Entry("lib/../../escape.lua", "x")},
       "an entry's name has '..' in it: 'lib/../../escape.lua'"},
      {{main, Entry("/tmp/escape.lua", "x")}, "an entry's name is absolute: '/tmp/escape.lua'"},
      {{main, Entry("..\\escape.lua", "x")},
       "an entry's name has a backslash in it: '..\\escape.lua'"},
      {{main, Entry("C:/escape.lua", "x")},
       "an entry's name has a colon (a drive letter) in it: 'C:/escape.lua'"},
      {{main, Entry("a/./b.lua", "x")}, "an entry's name has a '.' part: 'a/./b.lua'"},
      {{main, Entry("lib/Aux.lua", "x")},
       "an entry's name has a device name of Windows in it: 'lib/Aux.lua'"},
      {{main, Entry("lib./b.lua", "x")},
       "an entry's name has a part that ends in a dot or space: 'lib./b.lua'"},
      {{main, Entry("a@b.lua", "x").Stored()},
       "an entry's name has a control character in it: 'a\\x00b.lua'",
       [](std::string& bytes) {
         // The name is written with '@' in place of the zero byte; every copy of it in the bytes
         // is then changed, and the search restarts at the same spot, which works because the
         // match just found there no longer matches.
         for (size_t at = bytes.find("a@b.lua"); at != std::string::npos;
              at = bytes.find("a@b.lua", at))
           bytes[at + 1] = '\0';
       }},
      {{main, Entry("link.lua", "../../../etc/passwd").Mode(0120777)},
       "an entry is a symbolic link: 'link.lua'"},
      {{main, Entry("fifo").Mode(0010644)}, "an entry is a special file: 'fifo'"},
      {{Entry("main.lua", "print('hi')\n").Password("secret")},
       "an entry is encrypted: 'main.lua'"},
      {{main, main}, "two entries have the same name: 'main.lua'"},
      {{main, Entry("a/b/c/d/e.lua")},
       "the archive makes more than 3 folders",
       {},
       limits(3, TArchiveLimits{}.bytes)},
      {{main, Entry("a.lua"), Entry("b.lua"), Entry("c.lua")},
       "the archive has more than 3 entries",
       {},
       limits(3, TArchiveLimits{}.bytes)},
      {{main, Entry("a.bin", zeros), Entry("b.bin", zeros)},
       "the archive unpacks to more than 65536 bytes",
       {},
       limits(TArchiveLimits{}.entries, 65536)},
      {{main, Entry("big.bin", zeros)},
       "the archive unpacks to more than 1000 bytes",
       {},
       limits(TArchiveLimits{}.entries, 1000)},
      {{Entry("main.lua", "print('hello')\n").Stored()},
       "an entry is damaged (its CRC differs): 'main.lua'",
       [](std::string& bytes) { bytes[bytes.find("hello")] = 'j'; }},
      {{main, Entry("data.bin", "short").Size(100)},
       "an entry is shorter than its header says: 'data.bin'"},
      {{main, Entry("data.bin", "faked").Crc(1234)},
       "an entry is damaged (its CRC differs): 'data.bin'"},
      {{main},
       "not a zip archive, or a damaged one",
       [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {{main},
       "not a zip archive, or a damaged one",
       [](std::string& bytes) { bytes = "-- main.lua, not zipped\n"; }},
      {{main}, "not a zip archive, or a damaged one", [](std::string& bytes) { bytes.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ASSERT_TRUE(WriteZip(archive_, c.entries));
    // The archive is first written valid, then changed on disk, so the unpacker meets damage that
    // the writer would not produce.
    if (c.mangle) {
      std::string bytes = ReadAll(archive_);
      c.mangle(bytes);
      // Truncates, so a shorter mangled archive leaves no old bytes at its end.
      std::ofstream(archive_, std::ios::binary | std::ios::trunc) << bytes;
    }
    try {
      // The constructor must throw; if it does not, the game is destroyed at the end of the try
      // block and the missing refusal is recorded.
      TGameArchive game(archive_, c.limits);
      ADD_FAILURE() << "unpacked into " << game.gameDir();
    } catch (const RuntimeError& e) {
      // The reason comes after the archive's path, so a test matches the whole message, not just
      // the reason.
      EXPECT_EQ(std::string(e.what()), "cannot open the game '" + archive_ + "': " + c.reason);
    }
    // Refused archives must leave nothing in the temporary folder, whether they fail on a name, a
    // limit or damage.
    EXPECT_TRUE(TmpIsEmpty()) << "nothing is left behind";
    // An entry name climbing out of the folder could have landed in the test folder, which lies
    // above the temporary one.
    EXPECT_FALSE(fs::exists(dir_ / "escape.lua"));
  }
}

TEST_F(GameArchive, UnpackingAgainTakesTheEditedArchiveAndKeepsTheLastGoodOne) {
  ASSERT_TRUE(WriteZip(archive_, {Entry("game/main.lua", "-- one\n")}));
  TGameArchive game(archive_);
  const std::string first = game.gameDir();
  EXPECT_FALSE(game.Changed());

  // Rewriting the archive, here with main.lua moved to the root, is what Changed must notice.
  ASSERT_TRUE(WriteZip(archive_, {Entry("main.lua", "-- two, at the root\n")}));
  EXPECT_TRUE(game.Changed());
  // Unpack replaces the earlier unpacking, whose folder must then be removed.
  game.Unpack();
  EXPECT_FALSE(game.Changed());
  EXPECT_EQ(ReadAll(game.gameDir() + "/main.lua"), "-- two, at the root\n");
  EXPECT_FALSE(fs::exists(first)) << "the earlier unpacking is gone";

  const std::string second = game.gameDir();
  // Starts like a zip archive but is not one, so the unpacker tries it and fails.
  std::ofstream(archive_, std::ios::binary | std::ios::trunc) << "PK but broken";
  EXPECT_TRUE(game.Changed());
  try {
    game.Unpack();
    ADD_FAILURE() << "a broken archive unpacked";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot open the game '" + archive_ + "': not a zip archive, or a damaged one");
  }
  // After a failed Unpack, the game keeps the last good folder and counts the broken file as seen,
  // so only a later edit reports a change.
  EXPECT_FALSE(game.Changed()) << "the broken file was looked at: the next edit is a change";
  EXPECT_EQ(game.gameDir(), second);
  EXPECT_EQ(ReadAll(second + "/main.lua"), "-- two, at the root\n");
}

}  // namespace
}  // namespace engine
