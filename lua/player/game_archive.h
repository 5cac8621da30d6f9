// A Lua game packed in a zip archive: unpacked into a private temporary
// folder, which the player runs as the game's folder, and unpacked again for
// a reload, so that an edited archive is picked up.
//
// The archive comes from outside, so nothing in it is followed: an entry
// whose name is absolute, has a drive letter or a colon, a backslash, a ".."
// or "." part, a control character (NUL among them), a part ending in a dot
// or space, or a device name of Windows (aux.lua) refuses the archive;
// so do symbolic links and other special files, encrypted entries, methods
// other than stored and deflated, two entries of one name, a damaged entry
// (a CRC error, or fewer bytes than its header says), and an archive that
// would unpack to more than the limits (a zip bomb): 10,000 entries (and as
// many folders, named or implied), 1 GiB in all. Entries under __MACOSX/ (the resource forks macOS
// adds) are left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "io/stream.h"
#include "lua/player/lua_player.h"

namespace engine {

struct TArchiveLimits {
  int64_t entries = 10'000;             // of the archive; as many folders at most
  int64_t bytes = int64_t{1024} << 20;  // unpacked, all files together
};

// Unpacks the zip archive `archive` into the existing folder `dir` (a UTF-8
// path). A broken or refused archive throws RuntimeError with the reason
// ("an entry's name has '..' in it: '../x.lua'"); what was unpacked until
// then stays in `dir`.
void UnpackZip(TStream& archive, const std::string& dir, const TArchiveLimits& limits = {});

class TGameArchive : public TPackedGame {
public:
  // Makes the temporary folder (only its owner may enter it) and unpacks the
  // archive at `path`; throws RuntimeError("cannot open the game 'path':
  // reason") when that fails.
  explicit TGameArchive(std::string path, TArchiveLimits limits = {});
  // Removes the temporary folder and everything in it.
  ~TGameArchive() override;
  TGameArchive(const TGameArchive&) = delete;
  TGameArchive& operator=(const TGameArchive&) = delete;

  // The game's folder: where main.lua is, at the archive's root or in its
  // one top folder (the root when neither has one).
  const std::string& gameDir() const override { return gameDir_; }

  // Unpacks the archive again, into a fresh folder, and removes the
  // previous unpacking. When that fails (RuntimeError, as the constructor),
  // gameDir() stays the previous one.
  void Unpack() override;

  // Whether the archive's file changed since it was last unpacked.
  bool Changed() const override;

private:
  struct TStamp {
    int64_t time = -1, size = -1;
    bool operator==(const TStamp&) const = default;
  };
  TStamp StampNow() const;

  std::string path_;
  TArchiveLimits limits_;
  std::filesystem::path root_;  // the temporary folder
  std::string gameDir_;
  int unpackings_ = 0;
  TStamp stamp_;  // the file as it was when last unpacked
};

// TLuaPlayerOptions::openPacked for zip archives.
std::unique_ptr<TPackedGame> OpenGameArchive(const std::string& path);

}  // namespace engine
