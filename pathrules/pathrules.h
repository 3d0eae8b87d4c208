// Rules on file names and paths that both the zip engine and the program's
// file helpers follow, written once: which names a pattern of '*' and '?'
// matches, which names a POSIX listing hides, and what the current folder is.
// The library depends on nothing, so the engine links it without depending
// on the program.  Path text is UTF-8 everywhere.
#pragma once

#include <string>

namespace pathrules {

// Whether two names that differ only in letter case count as the same.
enum class LetterCase {
  kExact,    // "A.TXT" and "a.txt" are two names (POSIX file systems)
  kIgnored,  // they are one name (Windows file systems)
};

// Whether `name` matches `pattern`: '*' stands for any run of characters
// (also none), '?' for exactly one, every other character for itself.  "*"
// and "*.*" match every name, with a dot or without, as users of Windows
// folder patterns expect.
bool WildcardMatch(const std::string& pattern, const std::string& name, LetterCase letterCase);
// Whether `text` holds a '*' or '?', so that it is a pattern, not a name.
bool HasWildcard(const std::string& text);

// Whether a listing on a POSIX file system hides the entry `name` (a name,
// not a path): it starts with '.' and is neither "." nor "..".  Windows keeps
// a hidden attribute instead, which its listings read.
bool IsDotHidden(const std::string& name);

// The current folder of the process, without a final separator (except at
// the root).  When the system cannot tell it (the folder was removed, or a
// folder above it may not be read) the answer is ".", so that relative names
// are still resolved by the system where it resolves them, never against
// some other folder.
std::string CurrentFolder();
inline constexpr const char* kUnknownCurrentFolder = ".";

// Windows paths of this many characters or more reach their file only in the
// extended-length form: MAX_PATH (260) less room for an 8.3 name, the limit
// the system puts on a new folder's path.
inline constexpr size_t kLongestPlainPath = 248;
// Whether `path` is already in the form that the system takes as it stands:
// "\\?\..." (extended length) or "\\.\..." (a device).
bool IsExtendedLengthPath(const std::string& path);
// The text a Windows path is given to the system's wide-character calls as:
// a long absolute path in the extended-length form ("\\?\C:\..." for a
// drive, "\\?\UNC\server\share\..." for a network path), with '/' as '\'
// and "." and ".." parts resolved, because that form switches off the
// system's own tidying; anything else unchanged.  The rule works on the text
// alone, so it is tested on every system.
std::string ExtendedLengthPath(const std::string& path);

}  // namespace pathrules
