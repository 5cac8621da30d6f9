// Banks: growable blocks of memory that the engine's objects share, with a
// stream over them (writing past the end grows the bank), and whole files
// read into a bank and a bank written to a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "io/stream.h"

namespace engine {

class TBank : public TObject {
public:
  // Grown parts are zeros. False, and the bank unchanged, when the memory
  // cannot be had (or the size is negative).
  bool Resize(int64_t size);
  int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
  unsigned char* Data() { return bytes_.data(); }
  const unsigned char* Data() const { return bytes_.data(); }

private:
  std::vector<unsigned char> bytes_;
};

using BankRef = std::shared_ptr<TBank>;

// A bank of `size` zero bytes; null (and a reason) when the memory cannot be
// had.
BankRef CreateBank(int64_t size = 0);
// Everything from a stream's position to its end, or a whole file; null (and
// a reason) when the file cannot be read.
BankRef LoadBank(TStream& stream);
BankRef LoadBank(const std::string& path);
// Writes the whole bank to a new or emptied file; false (and a reason) when
// it could not be written in full.
bool SaveBank(const TBank& bank, const std::string& path);

// A stream over the bank from its start, reading and writing; it keeps the
// bank alive.
StreamRef CreateBankStream(const BankRef& bank);

}  // namespace engine
