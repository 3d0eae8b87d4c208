// The one rule on entry names, for the names the planner gives and the names
// the reader of older archives accepts: a name that an extractor could turn
// into a path outside the folder it extracts into, or that the ZIP format
// cannot hold, is never written and never read.
#pragma once

#include <string>

namespace zp {

// Why `name` may not be an entry name, as the end of a sentence about it
// ("names a drive"); empty when it may.  Refused: an empty name, a NUL byte,
// a name longer than a ZIP name field holds (65,535 bytes), a name that
// starts with a separator (absolute) or with a drive ("C:", also "C:name"),
// and a ".." part.  Windows extractors split names at '\' as well as at '/',
// so both separate parts here: "x\..\..\evil.txt" is refused, while a
// backslash in a harmless name ("back\slash.txt") is kept as it is.
std::string EntryNameProblem(const std::string& name);

}  // namespace zp
