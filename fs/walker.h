// The directory walker: every subfolder of a folder, at every depth.
#pragma once

#include <string>
#include <vector>

namespace fs {

// Appends to `into` the full path of every subfolder below `folder` (which
// ends in the separator; a doubled final separator is fine), each ending in
// exactly one separator.  Everything below a folder's subfolders comes first,
// then the folder's own subfolders as one group in listing order: for R with
// A (A1, A2) and B (B1) that is A/A1/, A/A2/, B/B1/, A/, B/.
//
// Hidden and system folders are left out with everything below them; links
// are never followed or listed, so a link loop cannot trap the walk; a folder
// that cannot be listed contributes nothing.  Yields at every entry, and
// stops early once a stop was requested.  Never fails.
void CollectSubfolders(std::string folder, std::vector<std::string>& into, char sep = '\0');

}  // namespace fs
