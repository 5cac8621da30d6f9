// Byte streams (files, memory, banks), banks, and the file system.
#include <algorithm>
#include <string>

#include "io/bank.h"
#include "io/file_stream.h"
#include "io/files.h"
#include "io/io_error.h"
#include "io/stream.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

namespace {

// Free functions taking the stream first, so AddMethod can bind each as a stream method; each one
// only forwards to the TStream call of the same name.
int64_t Seek(const StreamRef& s, int64_t pos) { return s->Seek(pos); }
int64_t Pos(const StreamRef& s) { return s->Pos(); }
int64_t Size(const StreamRef& s) { return s->Size(); }
bool Eof(const StreamRef& s) { return s->Eof(); }
bool Flush(const StreamRef& s) { return s->Flush(); }
void Close(const StreamRef& s) { s->Close(); }
// true selects big-endian, false little-endian, which is also the order a new stream starts with.
void SetBigEndian(const StreamRef& s, bool big) {
  s->SetByteOrder(big ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
}
int ReadByte(const StreamRef& s) { return s->ReadByte(); }
int ReadShort(const StreamRef& s) { return s->ReadShort(); }
int32_t ReadInt(const StreamRef& s) { return s->ReadInt(); }
// The int64_t reaches Lua as a Lua number, which is why the registered description limits
// exactness to 2^53.
int64_t ReadLong(const StreamRef& s) { return s->ReadLong(); }
float ReadFloat(const StreamRef& s) { return s->ReadFloat(); }
double ReadDouble(const StreamRef& s) { return s->ReadDouble(); }
// The bool results say whether every byte was written; a read-only memory stream moves nothing on
// Write, so it gives false.
bool WriteByte(const StreamRef& s, int v) { return s->WriteByte(v); }
bool WriteShort(const StreamRef& s, int v) { return s->WriteShort(v); }
bool WriteInt(const StreamRef& s, int32_t v) { return s->WriteInt(v); }
bool WriteLong(const StreamRef& s, int64_t v) { return s->WriteLong(v); }
bool WriteFloat(const StreamRef& s, float v) { return s->WriteFloat(v); }
bool WriteDouble(const StreamRef& s, double v) { return s->WriteDouble(v); }
std::string ReadLine(const StreamRef& s) { return s->ReadLine(); }
std::string ReadString(const StreamRef& s, int64_t count) { return s->ReadString(count); }
std::string ReadRest(const StreamRef& s) { return s->ReadRest(); }
bool WriteString(const StreamRef& s, std::string_view text) { return s->WriteString(text); }
bool WriteLine(const StreamRef& s, std::string_view text) { return s->WriteLine(text); }

int64_t BankSize(const BankRef& b) { return b->Size(); }
bool BankResize(const BankRef& b, int64_t size) { return b->Resize(size); }
// Outside the bank the result is 0: for a bank of size 4, offsets 0 to 3 read bytes while 4 or -1
// give 0.
int PeekByte(const BankRef& b, int64_t offset) {
  return offset >= 0 && offset < b->Size() ? b->Data()[offset] : 0;
}
void PokeByte(const BankRef& b, int64_t offset, int value) {
  // An offset outside 0..Size()-1 is ignored; the cast keeps the low 8 bits of value, so 300 is
  // stored as 44 and -1 as 255.
  if (offset >= 0 && offset < b->Size()) b->Data()[offset] = static_cast<unsigned char>(value);
}
// A stream over a copy of a string's bytes, to read and write.
StreamRef MemoryStreamOf(std::string_view bytes) {
  // The bytes are copied into a new bank because a memory stream over caller memory needs that
  // memory kept alive, which a Lua string's is not once Lua drops it; an empty string gives a bank
  // of size 0.
  const BankRef bank = CreateBank(static_cast<int64_t>(bytes.size()));
  // A bank that could not be made gives a null stream, as with any stream that cannot be opened.
  if (!bank) return nullptr;
  // Writes through the stream then change the bank's copy, never the Lua string.
  std::copy(bytes.begin(), bytes.end(), bank->Data());
  return CreateBankStream(bank);
}
BankRef LoadBankOf(const std::string& path) { return LoadBank(path); }
// Dereferences the bank to hand SaveBank a reference.
bool SaveBankTo(const BankRef& b, const std::string& path) { return SaveBank(*b, path); }

// Any PathType other than File and Dir gives "none".
std::string TypeOfPath(const std::string& path) {
  switch (FileType(path)) {
    case PathType::File: return "file";
    case PathType::Dir: return "dir";
    default: return "none";
  }
}
bool MakeDirs(const std::string& path, bool parents) { return MakeDir(path, parents); }
bool RemoveDirs(const std::string& path, bool contents) { return RemoveDir(path, contents); }

// ReadDir(path): a table of the names, sorted; nil and the reason when the
// folder cannot be read.
int ReadDirNames(lua_State* L) {
  // luaL_checkstring raises an error unless the argument is a string or a number, which it turns
  // into a string; the std::string copy is what the lambda uses.
  const std::string path = luaL_checkstring(L, 1);
  return lua_binding::Guarded(L, [&] {
    // An empty optional is how ReadDir reports that the folder could not be read.
    const std::optional<std::vector<std::string>> names = ReadDir(path);
    if (!names) {
      lua_pushnil(L);
      // Read right after ReadDir failed, so the reason given belongs to this call and not to an
      // older one.
      lua_pushstring(L, LastIOError().c_str());
      return 2;
    }
    // One result, the table of names, on success, against two on failure.
    PushStrings(L, *names);
    return 1;
  });
}

}  // namespace

// RegisterEngineBindings runs the object bindings before this, so TObject's type is already there
// as the parent; the order of calls here is the order of the reference and annotations.
void RegisterFileBindings(TTypeRegistry& registry) {
  // stream is the Lua name and TStream the C++ name the reference shows; the template arguments
  // give the C++ class and its parent.
  TLuaType& stream = AddType<TStream, TObject>(
      registry, "stream", "TStream", "A stream of bytes: a file's, memory's or a bank's.");
  AddMethod<&Pos>(registry, stream, "Pos", "", "The position in bytes.");
  AddMethod<&Size>(registry, stream, "Size", "", "The size in bytes.");
  AddMethod<&Seek>(registry, stream, "Seek", "pos",
                   "Moves to a position (held to 0..Size); gives where it moved.");
  AddMethod<&Eof>(registry, stream, "Eof", "", "Whether the position has reached the end.");
  AddMethod<&Flush>(registry, stream, "Flush", "",
                    "Hands written bytes on to the file; whether that worked.");
  AddMethod<&Close>(registry, stream, "Close", "",
                    "Flushes and closes; reads and writes then move nothing.");
  AddMethod<&SetBigEndian>(registry, stream, "SetBigEndian", "big",
                           "Numbers big-endian (true) or little-endian (false, at the start).");
  AddMethod<&ReadByte>(registry, stream, "ReadByte", "", "An unsigned byte.");
  AddMethod<&ReadShort>(registry, stream, "ReadShort", "", "An unsigned 16-bit number.");
  AddMethod<&ReadInt>(registry, stream, "ReadInt", "", "A signed 32-bit number.");
  AddMethod<&ReadLong>(registry, stream, "ReadLong", "",
                       "A signed 64-bit number (exact up to 2^53 in Lua).");
  AddMethod<&ReadFloat>(registry, stream, "ReadFloat", "", "An IEEE single.");
  AddMethod<&ReadDouble>(registry, stream, "ReadDouble", "", "An IEEE double.");
  AddMethod<&WriteByte>(registry, stream, "WriteByte", "value",
                        "Writes a byte; whether it was written.");
  AddMethod<&WriteShort>(registry, stream, "WriteShort", "value",
                         "Writes 16 bits; whether they were written.");
  AddMethod<&WriteInt>(registry, stream, "WriteInt", "value",
                       "Writes 32 bits; whether they were written.");
  AddMethod<&WriteLong>(registry, stream, "WriteLong", "value",
                        "Writes 64 bits; whether they were written.");
  AddMethod<&WriteFloat>(registry, stream, "WriteFloat", "value", "Writes an IEEE single.");
  AddMethod<&WriteDouble>(registry, stream, "WriteDouble", "value", "Writes an IEEE double.");
  AddMethod<&ReadLine>(registry, stream, "ReadLine", "", "The next line, without its line end.");
  AddMethod<&ReadString>(registry, stream, "ReadString", "count", "That many bytes of text.");
  AddMethod<&ReadRest>(registry, stream, "ReadRest", "",
                       "Everything from the position to the end.");
  AddMethod<&WriteString>(registry, stream, "WriteString", "text",
                          "Writes text; whether all of it was written.");
  AddMethod<&WriteLine>(registry, stream, "WriteLine", "text", "Writes text and a line feed.");
  // The extra LastIOError argument supplies the reason to give beside a null result, shown in the
  // documents as a last string? result.
  AddFunction<&ReadFile>(registry, "ReadFile", "path", "A file opened to read.", &LastIOError);
  AddFunction<&WriteFile>(registry, "WriteFile", "path", "A file made empty (or new) to write.",
                          &LastIOError);
  AddFunction<&OpenFile>(registry, "OpenFile", "path", "A file opened to read and write.",
                         &LastIOError);
  AddFunction<&LastIOError>(registry, "LastIOError", "",
                            "Why the last file call failed, in one line.");

  TLuaType& bank =
      AddType<TBank, TObject>(registry, "bank", "TBank", "A block of bytes in memory.");
  AddMethod<&BankSize>(registry, bank, "Size", "", "The size in bytes.");
  AddMethod<&BankResize>(registry, bank, "Resize", "size",
                         "Grows (with zeros) or shrinks; whether it could.");
  AddMethod<&PeekByte>(registry, bank, "PeekByte", "offset",
                       "The byte at an offset (0 outside the bank).");
  AddMethod<&PokeByte>(registry, bank, "PokeByte", "offset, value",
                       "Sets the byte at an offset (none outside).");
  // CreateBank is bound directly; size=0 makes the size optional, so CreateBank() gives an empty
  // bank.
  AddFunction<&CreateBank>(registry, "CreateBank", "size=0", "A bank of zeros.");
  AddFunction<&LoadBankOf>(registry, "LoadBank", "path", "A bank of a file's bytes.", &LastIOError);
  AddFunction<&SaveBankTo>(registry, "SaveBank", "bank, path",
                           "Writes a bank to a file; whether it could.");
  // CreateBankStream takes the bank type added just above, which is why the bank type is
  // registered before it.
  AddFunction<&CreateBankStream>(registry, "CreateBankStream", "bank",
                                 "A stream over a bank's bytes.");
  // Bound to MemoryStreamOf under the Lua name CreateMemoryStream, so Lua code gets the copying
  // stream and not io/stream.h's stream over caller-kept memory.
  AddFunction<&MemoryStreamOf>(
      registry, "CreateMemoryStream", "bytes",
      "A stream over a copy of a string's bytes (LoadImage of it decodes them).");

  // Bound through TypeOfPath so Lua gets a string rather than a PathType value.
  AddFunction<&TypeOfPath>(registry, "FileType", "path",
                           "What is at a path: \"file\", \"dir\" or \"none\".");
  AddFunction<&FileSize>(registry, "FileSize", "path",
                         "A file's size in bytes; -1 when it is no file.");
  AddFunction<&FileTime>(registry, "FileTime", "path",
                         "When a file was last changed, in seconds since 1970; -1 for none.");
  // Raw because it gives one result on success and two on failure; the result list is what the
  // documents show.
  registry.AddFunction(RawFunction(
      "ReadDir", "path: string", {"string[]?", "string?"},
      "The names in a folder, sorted; nil and the reason when it cannot be read.", ReadDirNames));
  AddFunction<&MakeFile>(registry, "MakeFile", "path",
                         "An empty file; false when something is there.");
  // parents here and contents below default to false, so MakeDir(path) and RemoveDir(path) act on
  // the one folder only.
  AddFunction<&MakeDirs>(registry, "MakeDir", "path, parents=false",
                         "A folder (and its parents when asked).");
  AddFunction<&RemoveFile>(registry, "RemoveFile", "path", "Removes a file.");
  AddFunction<&RemoveDirs>(registry, "RemoveDir", "path, contents=false",
                           "Removes a folder (and what is in it when asked).");
  AddFunction<&CopyFileTo>(registry, "CopyFile", "from, to", "Copies a file.");
  AddFunction<&RenameFile>(registry, "RenameFile", "from, to", "Renames or moves a file.");
}

}  // namespace engine
