// Rules on file names and paths that both the zip engine and the program's
// file helpers follow, written once: which names a pattern of '*' and '?'
// matches, which names a POSIX listing hides, which text is valid UTF-8, and
// what the current folder is.
// The library depends on nothing, so the engine links it without depending
// on the program.  Path text is UTF-8 everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The length of the valid UTF-8 sequence that starts at byte `i` of `text`
// (1 for an ASCII byte), with its code point; 0 when no valid sequence starts
// there.  Valid means the shortest form of a code point up to U+10FFFF that is
// not a surrogate (U+D800 to U+DFFF), with all of its bytes present: overlong
// forms such as C0 AF, encoded surrogates such as ED A0 80, code points past
// U+10FFFF and cut-short sequences are not UTF-8.
size_t Utf8SequenceAt(const std::string& text, size_t i, uint32_t& codePoint);
// Whether all of `text` is valid UTF-8 in that sense.
bool IsValidUtf8(const std::string& text);

// The current folder of the process, without a final separator (except at
// the root).  When the system cannot tell it (the folder was removed, or a
// folder above it may not be read) the answer is ".", so that relative names
// are still resolved by the system where it resolves them, never against
// some other folder.
std::string CurrentFolder();
inline constexpr const char* kUnknownCurrentFolder = ".";

}  // namespace pathrules
