// Files on the real file system, in a fresh folder per test: file streams,
// banks to and from files, what a path is, folders and their entries,
// copying, renaming and removing, UTF-8 names, and every failure answered
// with null or false and its reason in words.
#include "io/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "io/bank.h"
#include "io/file_stream.h"
#include "io/io_error.h"

namespace engine {
namespace {

class Files : public ::testing::Test {
protected:
  void SetUp() override {
    const auto name = "climber-files-" + std::to_string(std::random_device{}());
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    const std::u8string text = folder.generic_u8string();
    root_ = std::string(text.begin(), text.end());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(std::u8string(root_.begin(), root_.end())),
                                ignored);
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }

  static std::string Contents(const std::string& path) {
    StreamRef file = ReadFile(path);
    return file ? file->ReadRest() : "<no file>";
  }
  static void Write(const std::string& path, const std::string& text) {
    StreamRef file = WriteFile(path);
    ASSERT_TRUE(file) << LastIOError();
    ASSERT_TRUE(file->WriteString(text));
  }

  std::string root_;
};

TEST_F(Files, FileStreamsWriteReadAndUpdate) {
  const std::string path = At("scores.dat");
  {
    StreamRef out = WriteFile(path);
    ASSERT_TRUE(out) << LastIOError();
    EXPECT_EQ(LastIOError(), "");
    out->SetByteOrder(ByteOrder::BigEndian);
    EXPECT_TRUE(out->WriteInt(1000));
    EXPECT_TRUE(out->WriteLine("Ann"));
    EXPECT_EQ(out->Pos(), 8);
    EXPECT_EQ(out->Size(), 8);
  }  // the last reference closes the file
  EXPECT_EQ(FileType(path), PathType::File);
  EXPECT_EQ(FileSize(path), 8);

  StreamRef in = ReadFile(path);
  ASSERT_TRUE(in);
  in->SetByteOrder(ByteOrder::BigEndian);
  EXPECT_EQ(in->ReadInt(), 1000);
  EXPECT_EQ(in->ReadLine(), "Ann");
  EXPECT_TRUE(in->Eof());
  EXPECT_FALSE(in->WriteByte(1));  // opened for reading only
  in->Close();

  // Reading and writing in turns on one stream; writing at the end grows it.
  StreamRef both = OpenFile(path);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->ReadByte(), 0);
  EXPECT_TRUE(both->WriteByte(0x7F));
  EXPECT_EQ(both->ReadByte(), 0x03);
  both->Seek(both->Size());
  EXPECT_TRUE(both->WriteString("!"));
  both->Close();
  EXPECT_EQ(Contents(path), std::string("\0\x7F\x03\xE8"
                                        "Ann\n!",
                                        9));

  // WriteFile empties a file that is there.
  StreamRef again = WriteFile(path);
  ASSERT_TRUE(again);
  again->Close();
  EXPECT_EQ(FileSize(path), 0);
}

TEST_F(Files, BanksToAndFromFiles) {
  BankRef bank = CreateBank(3);
  bank->Data()[1] = 0xAB;
  ASSERT_TRUE(SaveBank(*bank, At("bank.bin"))) << LastIOError();
  BankRef loaded = LoadBank(At("bank.bin"));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->Size(), 3);
  EXPECT_EQ(loaded->Data()[1], 0xAB);
  EXPECT_EQ(LoadBank(At("none.bin")), nullptr);
  EXPECT_FALSE(SaveBank(*bank, At("no folder/bank.bin")));
}

TEST_F(Files, FoldersAndTheirEntries) {
  EXPECT_EQ(FileType(root_), PathType::Dir);
  EXPECT_TRUE(MakeDir(At("levels")));
  EXPECT_TRUE(MakeDir(At("levels")));  // already there is fine
  EXPECT_TRUE(MakeDir(At("saves/2026/december"), true));
  EXPECT_EQ(FileType(At("saves/2026/december")), PathType::Dir);
  EXPECT_TRUE(MakeFile(At("levels/b.txt")));
  Write(At("levels/a.txt"), "first");
  EXPECT_TRUE(MakeDir(At("levels/c")));

  EXPECT_EQ(ReadDir(At("levels")), (std::vector<std::string>{"a.txt", "b.txt", "c"}));
  EXPECT_EQ(ReadDir(At("saves/2026/december")), std::vector<std::string>{});
  EXPECT_EQ(FileSize(At("levels/b.txt")), 0);

  // A file's time is the time it was written: today, in seconds since 1970.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  EXPECT_NEAR(static_cast<double>(FileTime(At("levels/a.txt"))), static_cast<double>(now), 86400);
  EXPECT_GE(FileTime(At("levels")), 0);

  EXPECT_TRUE(CopyFileTo(At("levels/a.txt"), At("levels/b.txt"))) << LastIOError();  // replaces b
  EXPECT_EQ(Contents(At("levels/b.txt")), "first");
  EXPECT_TRUE(CopyFileTo(At("levels/a.txt"), At("levels/a.txt")));  // onto itself: no harm
  EXPECT_EQ(Contents(At("levels/a.txt")), "first");
  EXPECT_TRUE(RenameFile(At("levels/b.txt"), At("levels/c/moved.txt")));
  EXPECT_EQ(FileType(At("levels/b.txt")), PathType::None);
  EXPECT_EQ(Contents(At("levels/c/moved.txt")), "first");
  EXPECT_TRUE(RenameFile(At("levels/c"), At("levels/d")));  // folders move too
  EXPECT_EQ(FileType(At("levels/d/moved.txt")), PathType::File);

  EXPECT_TRUE(RemoveFile(At("levels/a.txt")));
  EXPECT_FALSE(RemoveDir(At("levels")));  // not empty
  EXPECT_TRUE(RemoveDir(At("levels"), true));
  EXPECT_EQ(FileType(At("levels")), PathType::None);
  EXPECT_TRUE(RemoveDir(At("saves/2026/december")));
}

// Names beyond ASCII are kept, byte for byte, on every system; back slashes
// separate folders as forward ones do.
TEST_F(Files, Utf8Names) {
  const std::string folder =
      At("Gr\xC3\xBC\xC3\x9F"
         "e");                                                           // Grüße
  const std::string name = "\xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC.txt";  // ✓ 日本.txt
  ASSERT_TRUE(MakeDir(folder)) << LastIOError();
  Write(folder + "/" + name, "ok");
  EXPECT_EQ(ReadDir(folder), std::vector<std::string>{name});
  EXPECT_EQ(Contents(folder + "/" + name), "ok");
  EXPECT_EQ(FileSize(folder + "/" + name), 2);
  EXPECT_TRUE(RemoveFile(folder + "/" + name));
}

// Every failure: the answer, and a reason that names the path and says why
// in words. Reasons that the C++ library words are matched by their shape;
// the ones the engine words, exactly.
TEST_F(Files, FailuresAreAnsweredWithTheirReason) {
  Write(At("file.txt"), "x");
  EXPECT_TRUE(MakeDir(At("folder")));
  Write(At("folder/inside.txt"), "y");
  const std::string missing = At("missing.png");

  EXPECT_EQ(ReadFile(missing), nullptr);
  EXPECT_EQ(LastIOError(), "cannot open '" + missing + "' (No such file or directory)");
  EXPECT_EQ(OpenFile(missing), nullptr);
  EXPECT_EQ(FileType(missing), PathType::None);  // opening did not make it

  // Each call with the start of its reason, and the words after it where the
  // engine words them itself (empty where the C++ library does).
  struct Case {
    const char* call;
    std::function<bool()> fails;
    std::string reasonStart;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"ReadFile(folder)", [&] { return !ReadFile(At("folder")); }, "cannot open '" + At("folder"),
       "Is a directory"},
      {"WriteFile(no folder)", [&] { return !WriteFile(At("none/x.txt")); },
       "cannot open '" + At("none/x.txt"), "No such file or directory"},
      {"FileSize(missing)", [&] { return FileSize(missing) == -1; }, "cannot size '" + missing,
       "No such file or directory"},
      {"FileSize(folder)", [&] { return FileSize(At("folder")) == -1; },
       "cannot size '" + At("folder"), "Is a directory"},
      {"FileTime(missing)", [&] { return FileTime(missing) == -1; },
       "cannot read the time of '" + missing, ""},
      {"ReadDir(missing)", [&] { return !ReadDir(missing); }, "cannot read the folder '" + missing,
       ""},
      {"ReadDir(file)", [&] { return !ReadDir(At("file.txt")); },
       "cannot read the folder '" + At("file.txt"), "Not a directory"},
      {"MakeFile(there)", [&] { return !MakeFile(At("file.txt")); },
       "cannot make the file '" + At("file.txt"), "File exists"},
      {"MakeFile(no folder)", [&] { return !MakeFile(At("none/x.txt")); },
       "cannot make the file '" + At("none/x.txt"), "No such file or directory"},
      {"MakeDir(over a file)", [&] { return !MakeDir(At("file.txt")); },
       "cannot make the folder '" + At("file.txt"), ""},
      {"MakeDir(no parent)", [&] { return !MakeDir(At("none/deeper")); },
       "cannot make the folder '" + At("none/deeper"), ""},
      {"RemoveFile(missing)", [&] { return !RemoveFile(missing); }, "cannot remove '" + missing,
       "No such file or directory"},
      {"RemoveFile(folder)", [&] { return !RemoveFile(At("folder")); },
       "cannot remove '" + At("folder"), "Is a directory"},
      {"RemoveDir(file)", [&] { return !RemoveDir(At("file.txt"), true); },
       "cannot remove '" + At("file.txt"), "Not a directory"},
      {"RemoveDir(not empty)", [&] { return !RemoveDir(At("folder")); },
       "cannot remove '" + At("folder"), ""},
      {"CopyFileTo(missing)", [&] { return !CopyFileTo(missing, At("copy.txt")); },
       "cannot copy '" + missing, "No such file or directory"},
      {"CopyFileTo(folder)", [&] { return !CopyFileTo(At("file.txt"), At("folder")); },
       "cannot copy to '" + At("folder"), "Is a directory"},
      {"RenameFile(missing)", [&] { return !RenameFile(missing, At("x")); },
       "cannot rename '" + missing, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_TRUE(c.fails());
    const std::string reason = LastIOError();
    const std::string start = c.reasonStart + "' (";
    EXPECT_EQ(reason.substr(0, start.size()), start) << reason;
    if (c.why.empty()) {
      EXPECT_GT(reason.size(), start.size() + 1) << reason;  // some words
      EXPECT_EQ(reason.back(), ')') << reason;
    } else {
      EXPECT_EQ(reason, start + c.why + ")");
    }
  }
  // Nothing was changed by the failures; a success clears the reason.
  EXPECT_EQ(Contents(At("file.txt")), "x");
  EXPECT_EQ(ReadDir(At("folder")), std::vector<std::string>{"inside.txt"});
  EXPECT_EQ(LastIOError(), "");
}

}  // namespace
}  // namespace engine
