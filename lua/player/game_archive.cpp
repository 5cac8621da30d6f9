// Zipped games: minizip reads the archive through the engine's stream, and
// every entry is checked before a byte of it is written.
#include "lua/player/game_archive.h"

#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/error.h"
#include "io/file_stream.h"
#include "io/files.h"
#include "io/io_error.h"
#include "io/path.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The path in the system's own form (back slashes on Windows), as UTF-8.
std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// An entry's name in a message: on one line, its control bytes as \xNN,
// and cut short (a name may have 65,535 bytes).
std::string Quoted(std::string_view name) {
  constexpr size_t kShown = 200;
  const bool cut = name.size() > kShown;
  if (cut) name = name.substr(0, kShown);
  std::string quoted = "'";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + (cut ? "...'" : "'");
}

std::string Amount(int64_t bytes) {
  if (bytes % (int64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Whether Windows opens a device for a file of this name, in any folder
// and with any extension ("aux.lua", "com1.png").
bool IsDeviceName(std::string_view part) {
  std::string stem(part.substr(0, part.find('.')));
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

// Why an entry's name is not a plain path inside the folder ("a/b.png", or
// "a/" for a folder); nothing when it is.
std::string_view BadName(std::string_view name) {
  if (name.empty()) return "an entry has no name";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "an entry's name has a control character in it";
    // Windows takes a backslash for a separator, and a colon for a drive
    // letter or a file's second stream.
    if (c == '\\') return "an entry's name has a backslash in it";
    if (c == ':') return "an entry's name has a colon (a drive letter) in it";
  }
  if (name.front() == '/') return "an entry's name is absolute";
  if (name.back() == '/') name.remove_suffix(1);
  size_t start = 0;
  for (;;) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty()) return "an entry's name has an empty part ('//')";
    if (part == "..") return "an entry's name has '..' in it";
    if (part == ".") return "an entry's name has a '.' part";
    // Names that unpack alike everywhere: Windows drops a part's trailing
    // dots and spaces, and has its device names.
    if (part.back() == '.' || part.back() == ' ')
      return "an entry's name has a part that ends in a dot or space";
    if (IsDeviceName(part)) return "an entry's name has a device name of Windows in it";
    if (slash == name.size()) return {};
    start = slash + 1;
  }
}

// The type bits of a Unix mode, which zip tools of Unix-like systems keep in
// an entry's upper external attributes.
constexpr uint32_t kTypeMask = 0170000, kRegular = 0100000, kFolder = 0040000, kLink = 0120000;
constexpr unsigned kMadeOnUnix = 3, kMadeOnMacOS = 19;

std::string_view BadType(const unz_file_info64& info) {
  const unsigned madeOn = static_cast<unsigned>(info.version >> 8);
  if (madeOn != kMadeOnUnix && madeOn != kMadeOnMacOS) return {};
  const uint32_t type = static_cast<uint32_t>(info.external_fa >> 16) & kTypeMask;
  if (type == kLink) return "an entry is a symbolic link";
  if (type != 0 && type != kRegular && type != kFolder) return "an entry is a special file";
  return {};
}

// minizip's file functions over a TStream: reading and seeking, no writing.
voidpf OpenStream(voidpf opaque, const void*, int) { return opaque; }
uLong ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
  const int64_t read = static_cast<TStream*>(stream)->Read(buffer, static_cast<int64_t>(size));
  return read > 0 ? static_cast<uLong>(read) : 0;
}
uLong WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T TellStream(voidpf, voidpf stream) {
  return static_cast<ZPOS64_T>(static_cast<TStream*>(stream)->Pos());
}
long SeekStream(voidpf, voidpf opaque, ZPOS64_T offset, int origin) {
  TStream& stream = *static_cast<TStream*>(opaque);
  const auto size = static_cast<ZPOS64_T>(stream.Size());
  ZPOS64_T from = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) from = static_cast<ZPOS64_T>(stream.Pos());
  if (origin == ZLIB_FILEFUNC_SEEK_END) from = size;
  if (offset > size || from > size - offset) return -1;
  stream.Seek(static_cast<int64_t>(from + offset));
  return 0;
}
int CloseStream(voidpf, voidpf) { return 0; }
int StreamError(voidpf, voidpf) { return 0; }

// The archive open in minizip, closed at the end of the scope.
struct TOpenZip {
  unzFile zip;
  explicit TOpenZip(TStream& stream) {
    zlib_filefunc64_def functions{OpenStream, ReadStream,  WriteStream, TellStream,
                                  SeekStream, CloseStream, StreamError, &stream};
    zip = unzOpen2_64("archive", &functions);
  }
  ~TOpenZip() {
    if (zip) unzClose(zip);
  }
  TOpenZip(const TOpenZip&) = delete;
  TOpenZip& operator=(const TOpenZip&) = delete;
};

[[noreturn]] void Refuse(std::string_view why, std::string_view name) {
  throw RuntimeError(std::string(why) + ": " + Quoted(name));
}

// The current entry's bytes into the file at `path`; `unpacked` counts the
// bytes of the whole archive.
void UnpackEntry(unzFile zip, const unz_file_info64& info, const std::string& name,
                 const std::string& path, const TArchiveLimits& limits, int64_t& unpacked) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) Refuse("an entry is damaged", name);
  struct Close {
    unzFile zip;
    bool open = true;
    ~Close() {
      if (open) unzCloseCurrentFile(zip);
    }
  } close{zip};
  const StreamRef file = WriteFile(path);
  if (!file) throw RuntimeError("cannot write " + Quoted(name) + ": " + LastIOError());
  std::vector<char> buffer(64 * 1024);
  uint64_t written = 0;
  for (;;) {
    const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read < 0) Refuse("an entry is damaged", name);
    if (read == 0) break;
    unpacked += read;
    if (unpacked > limits.bytes)
      throw RuntimeError("the archive unpacks to more than " + Amount(limits.bytes));
    if (file->Write(buffer.data(), read) != read)
      throw RuntimeError("cannot write " + Quoted(name) + ": " + LastIOError());
    written += static_cast<uint64_t>(read);
  }
  file->Close();
  // minizip stops at the size the header gives, and checks the CRC only
  // when it got there.
  if (written != info.uncompressed_size) Refuse("an entry is shorter than its header says", name);
  close.open = false;
  if (unzCloseCurrentFile(zip) == UNZ_CRCERROR)
    Refuse("an entry is damaged (its CRC differs)", name);
}

}  // namespace

void UnpackZip(TStream& archive, const std::string& dir, const TArchiveLimits& limits) {
  TOpenZip open(archive);
  if (!open.zip) throw RuntimeError("not a zip archive, or a damaged one");
  unzFile zip = open.zip;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) throw RuntimeError("a damaged zip archive");
  if (global.number_entry > static_cast<ZPOS64_T>(limits.entries))
    throw RuntimeError("the archive has more than " + std::to_string(limits.entries) + " entries");
  int64_t entries = 0, unpacked = 0;
  // The folders made, named or implied by a file's name ("a/b/c.lua" makes
  // "a" and "a/b"): no more than the entries either, so that deep names
  // cannot make millions of them.
  std::set<std::string, std::less<>> folders;
  const auto makeFolder = [&](std::string_view folder, std::string_view name) {
    for (size_t end = 0; end != folder.size();) {
      end = std::min(folder.find('/', end + 1), folder.size());
      if (folders.insert(std::string(folder.substr(0, end))).second &&
          static_cast<int64_t>(folders.size()) > limits.entries)
        throw RuntimeError("the archive makes more than " + std::to_string(limits.entries) +
                           " folders");
    }
    if (!MakeDir(dir + "/" + std::string(folder), true))
      throw RuntimeError("cannot make the folder of " + Quoted(name) + ": " + LastIOError());
  };
  int status = unzGoToFirstFile(zip);
  for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
    if (++entries > limits.entries)
      throw RuntimeError("the archive has more than " + std::to_string(limits.entries) +
                         " entries");
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw RuntimeError("a damaged zip archive");
    // The name's bytes as they are, a NUL among them too.
    std::vector<char> read(info.size_filename + 1);
    if (unzGetCurrentFileInfo64(zip, &info, read.data(), static_cast<uLong>(read.size()), nullptr,
                                0, nullptr, 0) != UNZ_OK)
      throw RuntimeError("a damaged zip archive");
    const std::string name(read.data(), info.size_filename);
    if (const std::string_view why = BadName(name); !why.empty()) Refuse(why, name);
    if (const std::string_view why = BadType(info); !why.empty()) Refuse(why, name);
    if (name.starts_with("__MACOSX/")) continue;
    if (info.flag & 1) Refuse("an entry is encrypted", name);
    std::string path = dir;
    path += '/';
    path += name;
    if (name.back() == '/') {
      makeFolder(std::string_view(name).substr(0, name.size() - 1), name);
      continue;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
      Refuse("an entry is compressed by a method other than deflate", name);
    if (info.uncompressed_size > static_cast<uint64_t>(limits.bytes - unpacked))
      throw RuntimeError("the archive unpacks to more than " + Amount(limits.bytes));
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
      makeFolder(std::string_view(name).substr(0, slash), name);
    if (FileType(path) != PathType::None) Refuse("two entries have the same name", name);
    UnpackEntry(zip, info, name, path, limits, unpacked);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) throw RuntimeError("a damaged zip archive");
}

namespace {

// A new folder in the system's temporary folder that only its owner may
// enter: made where nothing was (create_directory fails on anything there,
// a planted link too), and closed to others before anything goes in.
fs::path MakePrivateFolder() {
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) throw RuntimeError("no temporary folder: " + error.message());
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "climber-game-%08x", static_cast<unsigned>(random()));
    fs::path folder = temporary / name;
    if (fs::create_directory(folder, error)) {
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
      if (!error) return folder;
      fs::remove(folder, error);
      break;
    }
    if (error) break;
  }
  throw RuntimeError("cannot make a folder in " + Utf8Of(temporary) +
                     (error ? ": " + error.message() : ""));
}

}  // namespace

TGameArchive::TGameArchive(std::string path, TArchiveLimits limits)
    : path_(std::move(path)), limits_(limits) {
  try {
    root_ = MakePrivateFolder();
  } catch (const RuntimeError& e) {
    throw RuntimeError("cannot open the game '" + path_ + "': " + e.what());
  }
  try {
    Unpack();
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    throw;
  }
}

TGameArchive::~TGameArchive() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void TGameArchive::Unpack() {
  // Taken first: a change while it unpacks is seen by the next look.
  stamp_ = StampNow();
  const fs::path into = root_ / std::to_string(++unpackings_);
  const std::string intoText = Utf8Of(into);
  try {
    if (!MakeDir(intoText)) throw RuntimeError(LastIOError());
    const StreamRef archive = ReadFile(path_);
    if (!archive) throw RuntimeError(LastIOError());
    UnpackZip(*archive, intoText, limits_);
  } catch (const RuntimeError& e) {
    std::error_code ignored;
    fs::remove_all(into, ignored);
    throw RuntimeError("cannot open the game '" + path_ + "': " + e.what());
  }
  gameDir_ = intoText;
  if (FileType(intoText + "/main.lua") != PathType::File) {
    const auto names = ReadDir(intoText);
    if (names && names->size() == 1 &&
        FileType(intoText + "/" + names->front() + "/main.lua") == PathType::File)
      gameDir_ = intoText + "/" + names->front();
  }
  // The earlier unpackings; one that cannot go yet (the working folder, on
  // Windows) goes at the next unpacking, or with the temporary folder.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_, error)) {
    std::error_code ignored;
    if (entry.path() != into) fs::remove_all(entry.path(), ignored);
  }
}

TGameArchive::TStamp TGameArchive::StampNow() const {
  std::error_code error;
  const fs::path file = PathOfUtf8(path_);
  TStamp stamp;
  const fs::file_time_type time = fs::last_write_time(file, error);
  if (!error) stamp.time = static_cast<int64_t>(time.time_since_epoch().count());
  const uintmax_t size = fs::file_size(file, error);
  if (!error) stamp.size = static_cast<int64_t>(size);
  return stamp;
}

bool TGameArchive::Changed() const { return StampNow() != stamp_; }

std::unique_ptr<TPackedGame> OpenGameArchive(const std::string& path) {
  return std::make_unique<TGameArchive>(path);
}

}  // namespace engine
