// A chain of loaders of one kind of thing read from streams (pictures,
// sounds): the newest added is asked first, each from the same start of the
// stream, and the first reason given is the one told when none gives a
// thing. A loader class links its successor through its member _succ.
// The engine's own loader of the kind is asked last, after every loader a
// game adds: the front ends that load name it in each call (`last`), so that
// it joins a program only with them, and the chain changes only when a
// loader is added.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/object.h"
#include "io/bank.h"
#include "io/file_stream.h"
#include "io/io_error.h"
#include "io/stream.h"

namespace engine {

template <class Loader>
class TLoaderChain {
public:
  // noneReads: the reason told when no loader knows the bytes.
  explicit TLoaderChain(const char* noneReads) : noneReads_(noneReads) {}

  void Add(const std::shared_ptr<Loader>& loader) {
    if (!loader) return;
    // A loader already in the chain stays where it is: linking it again
    // would close the chain into a loop.
    for (auto l = head_; l; l = l->_succ)
      if (l == loader) return;
    loader->_succ = head_;
    head_ = loader;
  }

  void Reset() { head_ = nullptr; }

  // load(loader, stream, reason) asks one loader, each in the chain and then
  // `last`; the thing or null, with the last IO error set either way.
  template <class Load>
  auto LoadFromStream(TStream& stream, std::string_view name, Load load, Loader* last) const
      -> std::invoke_result_t<Load&, Loader&, TStream&, std::string&> {
    const int64_t start = stream.Pos();
    std::string firstReason;
    auto ask = [&](Loader& loader) {
      stream.Seek(start);
      std::string reason;
      auto thing = load(loader, stream, reason);
      if (!thing && firstReason.empty()) firstReason = reason;
      return thing;
    };
    for (auto loader = head_; loader; loader = loader->_succ) {
      if (auto thing = ask(*loader)) {
        ClearIOError();
        return thing;
      }
    }
    if (last) {
      if (auto thing = ask(*last)) {
        ClearIOError();
        return thing;
      }
    }
    NoteIOError("load", name, firstReason.empty() ? noneReads_ : firstReason);
    return nullptr;
  }

  // The same from a source that is a stream or a bank; neither: what the
  // source may be, told as the reason.
  template <class Load>
  auto LoadFromSource(const ObjectRef& source, const char* neither, Load load, Loader* last) const
      -> std::invoke_result_t<Load&, Loader&, TStream&, std::string&> {
    if (!source) {
      NoteIOError("load", "", "no source");
      return nullptr;
    }
    if (auto stream = std::dynamic_pointer_cast<TStream>(source))
      return LoadFromStream(*stream, "<stream>", load, last);
    if (auto bank = std::dynamic_pointer_cast<TBank>(source))
      return LoadFromStream(*CreateBankStream(bank), "<bank>", load, last);
    NoteIOError("load", "<object>", neither);
    return nullptr;
  }
  template <class Load>
  auto LoadFromFile(const std::string& path, Load load, Loader* last) const
      -> std::invoke_result_t<Load&, Loader&, TStream&, std::string&> {
    auto stream = ReadFile(path);
    if (!stream) return nullptr;  // ReadFile noted why
    return LoadFromStream(*stream, path, load, last);
  }

private:
  std::shared_ptr<Loader> head_;  // newest first
  std::string noneReads_;
};

}  // namespace engine
