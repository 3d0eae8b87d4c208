// JSON text of our own records (the run report, the job file).
#pragma once

#include <string>

namespace core {

// `text` as a JSON string literal, quotes included.  Control characters are
// escaped; bytes that are not valid UTF-8 become U+FFFD, and `exact` (when
// given) is set to false then, since such a text cannot be read back as it was.
std::string JsonQuoted(const std::string& text, bool* exact = nullptr);

}  // namespace core
