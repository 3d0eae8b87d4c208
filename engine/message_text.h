// The text of one engine message.  Messages are lines: a name that holds a
// newline or another control character must not break one in two, and a
// name that is not valid UTF-8 must not put invalid UTF-8 into the caller's
// text.  The entry names inside the archive keep their bytes; only the
// messages show them escaped.
#pragma once

#include <cstddef>
#include <string>

namespace zp {

// The longest message, its final '\n' included.  Callers of the engine may
// take no more than this of one message.
constexpr size_t kMaxMessageBytes = 4096;

// `text` with control characters shown as \n, \r, \t, \xNN or \uNNNN, and
// every byte that is not part of valid UTF-8 as \xNN.
std::string EscapeForMessage(const std::string& text);

// One message line: `text` escaped and, when longer than kMaxMessageBytes,
// cut in the middle so that both its start (what happened) and its end (the
// reason and what became of the file) remain; always ends in one '\n'.
std::string MessageLine(const std::string& text);

}  // namespace zp
