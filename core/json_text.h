// JSON text of our own records (the run report, the job file).
#pragma once

#include <string>

namespace core {

// `text` as a JSON string literal, quotes included.  Control characters are
// escaped.  A byte 0x80 to 0xFF that is not part of valid UTF-8 (a file name
// is bytes, not always UTF-8) is written as the lone surrogate "\udc80" to
// "\udcff", the escape that Python calls "surrogateescape": valid UTF-8 never
// gives a lone surrogate, so every name's bytes can be recovered exactly
// (in Python: `name.encode("utf-8", "surrogateescape")`).
std::string JsonQuoted(const std::string& text);

}  // namespace core
