// Banks and the stream over a bank (see bank.h).
#include "io/bank.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "io/file_stream.h"
#include "io/io_error.h"

namespace engine {

// Checked against max_size before the cast, so a size that size_t cannot hold is refused rather
// than cut short. When resize throws bad_alloc or length_error, the vector's bytes stay as they
// were, which is what lets the false answer promise an unchanged bank.
bool TBank::Resize(int64_t size) {
  if (size < 0 || static_cast<uint64_t>(size) > bytes_.max_size()) return false;
  try {
    bytes_.resize(static_cast<size_t>(size));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

BankRef CreateBank(int64_t size) {
  // Cleared first, so a success leaves the thread's reason empty. A failure names a negative size
  // apart from a lack of memory: CreateBank(-1) notes "cannot make 'a bank of -1 bytes' (a
  // negative size)".
  ClearIOError();
  auto bank = std::make_shared<TBank>();
  if (!bank->Resize(size)) {
    NoteIOError("make", "a bank of " + std::to_string(size) + " bytes",
                size < 0 ? "a negative size" : "not enough memory");
    return nullptr;
  }
  return bank;
}

BankRef LoadBank(TStream& stream) {
  ClearIOError();
  auto bank = std::make_shared<TBank>();
  // Grown as the bytes arrive: a stream's size may be wrong or unknown.
  constexpr int64_t kPiece = 64 * 1024;
  // Each pass grows the bank by 64 KiB, reads into the new space and stops at the first short
  // read. For a 100000-byte stream, pass one reads 65536; pass two grows the bank to 131072, reads
  // 34464 and cuts it back to 100000. A stream whose length is a whole number of pieces costs one
  // more pass that reads 0.
  for (;;) {
    const int64_t at = bank->Size();
    if (!bank->Resize(at + kPiece)) {
      NoteIOError("read", "a stream", "not enough memory");
      return nullptr;
    }
    // A negative count from Read is taken as 0, so the bank is cut back to `at` and never below
    // it.
    const int64_t got = std::max<int64_t>(stream.Read(bank->Data() + at, kPiece), 0);
    if (got < kPiece) {
      // Only shrinks here, so the result is not checked.
      bank->Resize(at + got);
      return bank;
    }
  }
}

BankRef LoadBank(const std::string& path) {
  StreamRef file = ReadFile(path);
  if (!file) return nullptr;
  BankRef bank = LoadBank(*file);
  // ReadFile notes its own reason when the file will not open. Here the stream load's reason,
  // which names "a stream", is replaced by one that names the path.
  if (!bank) NoteIOError("read", path, "not enough memory");
  return bank;
}

bool SaveBank(const TBank& bank, const std::string& path) {
  StreamRef file = WriteFile(path);
  if (!file) return false;
  // A short write and a failed flush both count as not written in full.
  if (file->Write(bank.Data(), bank.Size()) != bank.Size() || !file->Flush()) {
    NoteIOError("write", path, "the file took fewer bytes than the bank has");
    return false;
  }
  return true;
}

namespace {

class BankStream final : public TStream {
public:
  explicit BankStream(BankRef bank) : bank_(std::move(bank)) {}

  int64_t Read(void* buffer, int64_t count) override {
    if (!bank_) return 0;
    // Clamped to the bytes between pos_ and the end, and to 0 for a negative count or for a
    // position past the end, which can happen when another holder of the shared bank shrinks it.
    const int64_t n = std::clamp<int64_t>(bank_->Size() - pos_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, bank_->Data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    // Counts that would overflow pos_ are refused. Writing past the end grows the shared bank, and
    // when that growth fails nothing is written.
    if (!bank_ || count <= 0 || count > INT64_MAX - pos_) return 0;
    if (pos_ + count > bank_->Size() && !bank_->Resize(pos_ + count)) return 0;
    std::memcpy(bank_->Data() + pos_, buffer, static_cast<size_t>(count));
    pos_ += count;
    return count;
  }
  int64_t Pos() override { return pos_; }
  int64_t Size() override { return bank_ ? bank_->Size() : 0; }
  // Clamped to 0..Size and returned, so Seek(-5) gives 0.
  int64_t Seek(int64_t pos) override { return pos_ = std::clamp<int64_t>(pos, 0, Size()); }
  // Drops this stream's hold on the bank; afterwards Read and Write give 0 and Size gives 0.
  void Close() override { bank_ = nullptr, pos_ = 0; }

private:
  BankRef bank_;
  int64_t pos_ = 0;
};

}  // namespace

StreamRef CreateBankStream(const BankRef& bank) {
  // A null bank gives a null stream, not one over nothing.
  return bank ? std::make_shared<BankStream>(bank) : nullptr;
}

}  // namespace engine
