// Rules on path text.  They work on the text only and take the separator as
// a parameter, the native one by default, so the Windows forms are tested on
// Linux too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fs {

// The system's own separator: '\' on Windows, '/' elsewhere.
inline constexpr char kNativeSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// Every pair of consecutive separators becomes one, scanning from the left in
// one pass over non-overlapping pairs: three in a row become two.  With '\'
// the two separators that start a network path (\\server\share) or the
// literal form (\\?\C:\...) stay.
std::string CollapseSeparators(const std::string& text, char sep = kNativeSeparator);
// Appends the separator unless the text already ends in one.
std::string EnsureFinalSeparator(const std::string& text, char sep = kNativeSeparator);
// Removes the last character (nothing from empty text).
std::string DropFinalCharacter(const std::string& text);
// Splits at every separator: "C:\a\b" gives "C:", "a", "b"; "" gives one empty part.
std::vector<std::string> SplitAtSeparator(const std::string& text, char sep = kNativeSeparator);
// The text after the last separator (the whole text when there is none).
std::string LastPathPart(const std::string& text, char sep = kNativeSeparator);
// True when the text names no folder below a root: empty text, or the root
// alone ("/"; with '\' any text of three characters or fewer, the form of a
// drive's root such as "C:\").
bool IsEmptyOrRoot(const std::string& text, char sep = kNativeSeparator);

}  // namespace fs
