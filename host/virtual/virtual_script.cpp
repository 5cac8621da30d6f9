// The virtual host's script: its parser and the file reader.
#include "host/virtual/virtual_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>

#include "base/error.h"
#include "base/key_codes.h"
#include "base/quoted.h"
#include "host/host.h"

namespace engine::host {

namespace {

// The whole token must be a number: "5ms", " 5", "+5", "" and values out of the int range all give
// false.
bool ParseInt(const std::string& token, int* value) {
  const char* first = token.data();
  const char* last = first + token.size();
  auto [end, ec] = std::from_chars(first, last, *value);
  return ec == std::errc() && end == last;
}

// Every parse error names its script line; LoadVirtualScript puts the path in front.
[[noreturn]] void Refuse(int line, const std::string& reason) {
  throw RuntimeError("line " + std::to_string(line) + ": " + reason);
}

// Strings of different lengths never match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A key: its code 1..255 or its name (KeyCodeNamed).
int ParseKey(int line, const std::string& word) {
  int code = 0;
  // Numbers are tried before names, so "65" is code 65 whatever key a name might stand for.
  if (ParseInt(word, &code)) {
    if (code < 1 || code > 255)
      Refuse(line, "key code " + std::to_string(code) + " is outside 1..255");
    return code;
  }
  // 0 from KeyCodeNamed means the word names no key.
  code = KeyCodeNamed(word);
  if (code == 0) Refuse(line, Quoted(word) + " is neither a key code 1..255 nor a key's name");
  return code;
}

// A mouse button: 1..3 or left, right, middle.
int ParseButton(int line, const std::string& word) {
  static const char* const kNames[] = {"left", "right", "middle"};
  for (int i = 0; i < 3; ++i) {
    // Names match case-sensitively; "1", "2" and "3" also work.
    if (word == kNames[i] || word == std::to_string(i + 1)) return i + 1;
  }
  Refuse(line, Quoted(word) + " is not a mouse button (1, 2, 3, left, right or middle)");
}

int ParseNumber(int line, const std::string& word, const char* what) {
  int value = 0;
  if (!ParseInt(word, &value)) Refuse(line, what + (" " + Quoted(word)) + " is not a whole number");
  return value;
}

// A pad's button or axis: its number or its name, in any case.
int ParsePadPart(int line, const std::string& word, const char* what,
                 const std::vector<std::string_view>& names) {
  int number = 0;
  if (ParseInt(word, &number)) {
    // Numbers run from 0 to one less than the name count: buttons 0..14, axes 0..5.
    if (number < 0 || number >= int(names.size()))
      Refuse(line, std::string("pad ") + what + " " + std::to_string(number) + " is outside 0.." +
                       std::to_string(names.size() - 1));
    return number;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameIgnoringCase(word, names[i])) return int(i);
  }
  Refuse(line, Quoted(word) + " is not a pad " + what);
}

// A name's place in the list is its number: "a" is 0, "right" is 14.
const std::vector<std::string_view> kPadButtonNames = {"a",
                                                       "b",
                                                       "x",
                                                       "y",
                                                       "back",
                                                       "guide",
                                                       "start",
                                                       "leftstick",
                                                       "rightstick",
                                                       "leftshoulder",
                                                       "rightshoulder",
                                                       "up",
                                                       "down",
                                                       "left",
                                                       "right"};
const std::vector<std::string_view> kPadAxisNames = {"leftx",  "lefty",       "rightx",
                                                     "righty", "lefttrigger", "righttrigger"};

// "pad <n> connect | disconnect | down <b> | up <b> | press <b> | axis <a> <position>":
// the words after the time. Adds its events to `script`.
void ParsePadLine(int line, const std::vector<std::string>& words, VirtualEvent event,
                  VirtualScript& script) {
  using K = VirtualEvent::Kind;
  // The words are the time, "pad", the pad number, the action and its operands.
  if (words.size() < 4) Refuse(line, "'pad' needs a pad 0..3 and what it does");
  if (!ParseInt(words[2], &event.pad) || event.pad < 0 || event.pad >= kMaxPads)
    Refuse(line, "pad " + Quoted(words[2]) + " is not a pad 0..3");
  const std::string& what = words[3];
  // The word count the action takes; any word past it is refused below.
  size_t expected = 4;
  if (what == "connect" || what == "disconnect") {
    event.kind = what == "connect" ? K::PadConnect : K::PadDisconnect;
  } else if (what == "down" || what == "up" || what == "press") {
    expected = 5;
    if (words.size() < expected) Refuse(line, "'pad " + what + "' needs a button");
    // A press starts as a down; its up is pushed after it.
    event.kind = what == "up" ? K::PadUp : K::PadDown;
    event.code = ParsePadPart(line, words[4], "button", kPadButtonNames);
  } else if (what == "axis") {
    expected = 6;
    if (words.size() < expected) Refuse(line, "'pad axis' needs an axis and a position");
    event.kind = K::PadAxis;
    event.code = ParsePadPart(line, words[4], "axis", kPadAxisNames);
    double position = 0;
    const std::string& text = words[5];
    // Read as C reads it, whatever the program's locale says of decimal points.
    std::istringstream number(text);
    // The classic locale makes "0.5" read the same whatever the global locale is.
    number.imbue(std::locale::classic());
    number >> position;
    // eof must be reached, so "0.5x" fails; the negated range test also rejects NaN. 0.5 becomes
    // lround(16383.5) = 16384, and -1 becomes -32767.
    if (number.fail() || !number.eof() || !(position >= -1 && position <= 1))
      Refuse(line, "axis position " + Quoted(text) + " is not a number from -1 to 1");
    event.value = int(std::lround(position * 32767));
  } else {
    Refuse(line, "unknown pad event " + Quoted(what));
  }
  if (words.size() > expected)
    Refuse(line, "unexpected " + Quoted(words[expected]) + " after the event");
  script.push_back(event);
  // The up carries the same time and script line as its down.
  if (what == "press") {
    event.kind = K::PadUp;
    script.push_back(event);
  }
}

// The events of the format: the word, what follows it, and the kinds it
// stands for (a press or a click is two events at one time).
struct EventSyntax {
  const char* word;
  const char* operands;  // as the error message names them
  int count;             // how many operands
  VirtualEvent::Kind first;
  bool twice;  // then the matching Up at the same time
};
using K = VirtualEvent::Kind;
// The parser searches this table for the event word; count is the exact number of operands, and a
// twice row also adds the matching up.
constexpr EventSyntax kEvents[] = {
    {"down", "a key", 1, K::Down, false},
    {"up", "a key", 1, K::Up, false},
    {"press", "a key", 1, K::Down, true},
    {"move", "x and y", 2, K::MouseMove, false},
    {"mousedown", "a button", 1, K::MouseDown, false},
    {"mouseup", "a button", 1, K::MouseUp, false},
    {"click", "a button", 1, K::MouseDown, true},
    {"wheel", "a number of notches", 1, K::MouseWheel, false},
    {"close", "", 0, K::Close, false},
    {"suspend", "", 0, K::Suspend, false},
    {"resume", "", 0, K::Resume, false},
    {"restore", "", 0, K::Restore, false},
    {"answer", "", 0, K::Answer, false},  // the rest of the line is the answer
};

}  // namespace

VirtualScript ParseVirtualScript(const std::string& text) {
  VirtualScript script;
  // Editors that save UTF-8 with a byte-order mark put it before the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The mark is removed only at the very start of the text.
  std::istringstream lines(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0
                               ? text.substr(kByteOrderMark.size())
                               : text);
  std::string raw;
  int lineNumber = 0;
  bool haveTime = false;
  int lastTime = 0;
  while (std::getline(lines, raw)) {
    ++lineNumber;
    // A "#" starts a comment anywhere on a line, also inside an answer's text.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream fields(raw);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.empty()) continue;

    VirtualEvent event;
    event.line = lineNumber;
    if (!ParseInt(words[0], &event.time))
      Refuse(lineNumber, "time " + Quoted(words[0]) + " is not a whole number of milliseconds");
    // Times may repeat but never go back; pad lines count toward this too.
    if (haveTime && event.time < lastTime) {
      Refuse(lineNumber, "time " + std::to_string(event.time) +
                             " is before the previous event's time " + std::to_string(lastTime));
    }
    if (words.size() < 2) Refuse(lineNumber, "an event must follow the time");
    const std::string& name = words[1];
    if (name == "pad") {
      ParsePadLine(lineNumber, words, event, script);
      haveTime = true;
      lastTime = event.time;
      continue;
    }
    const EventSyntax* syntax = nullptr;
    // Event words match case-sensitively.
    for (const EventSyntax& e : kEvents) {
      if (name == e.word) syntax = &e;
    }
    if (!syntax) Refuse(lineNumber, "unknown event " + Quoted(name));
    const size_t expected = 2 + size_t(syntax->count);
    if (words.size() < expected) Refuse(lineNumber, Quoted(name) + " needs " + syntax->operands);
    // An answer takes any number of words after it.
    if (words.size() > expected && syntax->first != K::Answer)
      Refuse(lineNumber, "unexpected " + Quoted(words[expected]) + " after the event");

    event.kind = syntax->first;
    switch (event.kind) {
      case K::Down:
      case K::Up: event.code = ParseKey(lineNumber, words[2]); break;
      case K::MouseDown:
      case K::MouseUp: event.code = ParseButton(lineNumber, words[2]); break;
      case K::MouseMove:
        event.x = ParseNumber(lineNumber, words[2], "x");
        event.y = ParseNumber(lineNumber, words[3], "y");
        break;
      case K::MouseWheel: event.code = ParseNumber(lineNumber, words[2], "wheel"); break;
      case K::Answer: {
        // Everything after the word, spaces inside kept ("" when nothing).
        const size_t at = raw.find("answer") + 6;
        const size_t first = raw.find_first_not_of(" \t", at);
        const size_t last = raw.find_last_not_of(" \t\r");
        if (first != std::string::npos && last >= first)
          event.text = raw.substr(first, last - first + 1);
        break;
      }
      default: break;  // close, suspend, resume, restore (pads have a parser of their own)
    }

    haveTime = true;
    lastTime = event.time;
    script.push_back(event);
    if (syntax->twice) {
      // A press adds an Up and a click a MouseUp at the same time.
      event.kind = event.kind == K::Down ? K::Up : K::MouseUp;
      script.push_back(event);
    }
  }
  return script;
}

VirtualScript LoadVirtualScript(const std::string& path) {
  // C streams, because they tell a read that failed (a directory, an I/O
  // error) from the end of the file; iostreams report both as the end.
  const auto cannotRead = [&path] {
    return RuntimeError(path + ": cannot be read (" + std::strerror(errno) + ")");
  };
  // The file is closed on every way out, thrown errors included.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw cannotRead();
  std::string text;
  char buffer[65536];
  for (;;) {
    // Cleared before each read, so the message gives the reason of the read that failed.
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    // A short read ends the loop; ferror tells a failed read from the end of the file.
    if (n < sizeof buffer) {
      if (std::ferror(file.get())) throw cannotRead();
      break;
    }
  }
  try {
    return ParseVirtualScript(text);
  } catch (const RuntimeError& e) {
    // Errors come out as "path: line n: reason".
    throw RuntimeError(path + ": " + e.what());
  }
}

}  // namespace engine::host
