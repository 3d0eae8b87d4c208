// Rules on file names and paths that both the zip engine and the program's
// file helpers follow, written once: which names a pattern of '*' and '?'
// matches, which names a POSIX listing hides, which text is valid UTF-8, and
// what the current folder is.
// The library depends on nothing, so the engine links it without depending
// on the program.  Path text is UTF-8 everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// Appends the UTF-8 form of the code point `code` (up to U+10FFFF) to `out`.
void AppendUtf8(std::string& out, uint32_t code);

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

namespace pathrules {

// A name or path as a line of text shows it: control characters as \n, \r,
// \t, \xNN or \uNNNN (C1 controls, U+2028, U+2029), every byte that is not
// part of valid UTF-8 as \xNN, the rest as it is.  A name can then neither
// break a line in two, nor drive a terminal, nor put invalid UTF-8 into a
// message.  (A backslash stays as it is: it is an ordinary character of
// POSIX names and the separator of Windows paths.)
std::string EscapeForDisplay(const std::string& text);

// `text` with every character replaced by its simple case folding (Unicode's
// CaseFolding.txt, statuses C and S): the form in which two names that
// differ only in letter case are equal ("Über" and "über", "ΣΊΣΥΦΟΣ" and
// "σίσυφοσ").  Bytes that are not valid UTF-8 stay as they are.
std::string FoldCase(const std::string& text);

}  // namespace pathrules

namespace pathrules {

// Named temporary files (POSIX).  Where a file system has no unnamed files,
// a file is written under a hidden temporary name, held under an flock()
// while its writer lives, and carries kTemporaryMarker as its first bytes
// until it is complete: the writer keeps the true first bytes aside and puts
// them in place only just before the file takes its final name.  A file
// removed as a stale temporary must carry the marker and have no live
// writer, so another program's file of a similar name is never touched.
inline constexpr size_t kTemporaryMarkerSize = 16;
inline constexpr char kTemporaryMarker[kTemporaryMarkerSize + 1] = "\x7FORLANVEY-TEMP\r\n";
// Removes from `folder` every file whose name `isTemporaryName` accepts,
// that is a regular file carrying the marker and whose lock can be taken
// (its writer is gone).  Not on Windows, whose temporaries vanish with
// their writer.
void RemoveStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& isTemporaryName);

}  // namespace pathrules
