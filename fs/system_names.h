// How the system writes and compares names: the two facts that the listing
// primitive and the file helpers both build on.
#pragma once

#include <string>

namespace fs {

// The path with every separator the system accepts written as the native
// one: on Windows '/' becomes '\'; elsewhere the text is unchanged ('\' is
// an ordinary character in POSIX names).
std::string ToNativeSeparators(const std::string& path);
// Whether the file system takes names that differ only in letter case as the
// same name (Windows) rather than as two names (Linux).
bool NamesIgnoreCase();

}  // namespace fs
