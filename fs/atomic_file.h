// Writing a whole file so that readers see the old content or the new one,
// never a part: used for reports and job files.
#pragma once

#include <string>

namespace fs {

// Writes `content` to a new file beside `path`, flushes it to disk and
// renames it over `path`.  On failure nothing is left of the new file, an
// older file at `path` is kept, and `error` says what went wrong.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

}  // namespace fs
