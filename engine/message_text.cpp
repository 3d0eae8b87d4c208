#include "message_text.h"

#include <cstdint>

#include "pathrules.h"

namespace zp {
namespace {

// How much of a long message's start is kept; the rest of the room goes to
// its end, where the reason is.
constexpr size_t kKeptStart = 1024;
constexpr const char* kCutMark = " ... ";

// The length of the escape sequence that starts with the backslash at `i`.
size_t EscapeLength(const std::string& s, size_t i) {
  if (i + 1 >= s.size()) return 1;
  char kind = s[i + 1];
  if (kind == 'x') return 4;
  if (kind == 'u') return 6;
  return 2;
}

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Moves a cut at `at` back so that it splits neither a character nor an escape.
size_t CutBefore(const std::string& s, size_t at) {
  while (at > 0 && IsContinuation(s[at])) --at;
  for (size_t j = at > 6 ? at - 6 : 0; j < at; ++j)
    if (s[j] == '\\' && j + EscapeLength(s, j) > at) return j;
  return at;
}

// Moves a cut at `at` forward, likewise.
size_t CutAfter(const std::string& s, size_t at) {
  while (at < s.size() && IsContinuation(s[at])) ++at;
  for (size_t j = at > 6 ? at - 6 : 0; j < at; ++j)
    if (s[j] == '\\' && j + EscapeLength(s, j) > at) return j + EscapeLength(s, j);
  return at;
}

}  // namespace

std::string EscapeForMessage(const std::string& text) { return pathrules::EscapeForDisplay(text); }

std::string MessageLine(const std::string& text) {
  std::string line = EscapeForMessage(text);
  const size_t room = kMaxMessageBytes - 1;  // for the '\n'
  if (line.size() > room) {
    const size_t mark = std::char_traits<char>::length(kCutMark);
    size_t headEnd = CutBefore(line, kKeptStart);
    size_t tailStart = CutAfter(line, line.size() - (room - headEnd - mark));
    line = line.substr(0, headEnd) + kCutMark + line.substr(tailStart);
  }
  return line + "\n";
}

}  // namespace zp
