// Zip archives for the tests of zipped games, written with minizip's own
// writer (zip.c): plain entries, and the odd ones an archive from outside
// may hold (links, encrypted entries, headers that lie about their data).
#pragma once

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::zip_maker {

struct Entry {
  std::string name;  // a folder's ends with '/'
  std::string bytes;
  uint32_t unixMode = 0;  // made on Unix with this mode (0120777: a link)
  std::string password;   // encrypted with it
  bool stored = false;    // not deflated
  // Stored as given, with these in its headers in place of the bytes' own.
  std::optional<uint32_t> crc;
  std::optional<uint64_t> size;

  Entry(std::string name_, std::string bytes_ = "")
      : name(std::move(name_)), bytes(std::move(bytes_)) {}
  Entry Stored() const {
    return With([](Entry& e) { e.stored = true; });
  }
  Entry Mode(uint32_t mode) const {
    return With([&](Entry& e) { e.unixMode = mode; });
  }
  Entry Password(const std::string& text) const {
    return With([&](Entry& e) { e.password = text; });
  }
  Entry Crc(uint32_t value) const {
    return With([&](Entry& e) { e.crc = value; });
  }
  Entry Size(uint64_t value) const {
    return With([&](Entry& e) { e.size = value; });
  }

private:
  template <typename Change>
  Entry With(Change change) const {
    Entry changed = *this;
    change(changed);
    return changed;
  }
};

inline uint32_t CrcOf(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Writes the archive; false (and a test failure) when minizip could not.
inline bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    ADD_FAILURE() << "cannot make " << path;
    return false;
  }
  bool ok = true;
  for (const Entry& entry : entries) {
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
    const uLong madeBy = entry.unixMode ? (3u << 8) | 20u : 20u;
    const bool raw = entry.crc || entry.size;
    const int method = entry.stored || raw ? 0 : Z_DEFLATED;
    ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                       nullptr, method, Z_DEFAULT_COMPRESSION, raw ? 1 : 0,
                                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                       entry.password.empty() ? nullptr : entry.password.c_str(),
                                       CrcOf(entry.bytes), madeBy, 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, entry.bytes.data(),
                                   static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
    if (raw) {
      ok = ok && zipCloseFileInZipRaw64(zip, entry.size.value_or(entry.bytes.size()),
                                        entry.crc.value_or(CrcOf(entry.bytes))) == ZIP_OK;
    } else {
      ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok) ADD_FAILURE() << "minizip could not write " << path;
  return ok;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace engine::zip_maker
