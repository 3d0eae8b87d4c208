// The directory walker: every subfolder of a folder, at every depth.
#pragma once

#include <string>
#include <vector>

#include "exclude_rules.h"
#include "listing.h"

namespace fs {

// Which subfolders a walk for an archive collects.
struct WalkRules {
  bool includeHidden = false;  // hidden (and system) folders too
  // Folders an exclude pattern matches (paths taken relative to the walked
  // folder) are neither collected nor descended.  May be null.
  const pathrules::ExcludeRules* excludes = nullptr;
};

// Why a walk could not see the whole tree: a folder whose listing failed for
// another reason than "not there" or "not allowed" (an I/O error, no memory,
// no free handle), so subfolders below it may be missing.
struct WalkFailure {
  std::string folder;  // or, for an entry whose attributes could not be read, its path
  std::string reason;
};

// Appends to `into` the full path of every subfolder below `folder` (which
// ends in the separator; a doubled final separator is fine), each ending in
// exactly one separator.  Everything below a folder's subfolders comes first,
// then the folder's own subfolders as one group in listing order: for R with
// A (A1, A2) and B (B1) that is A/A1/, A/A2/, B/B1/, A/, B/.
//
// Links are never followed or listed, so a link loop cannot trap the walk.
// A folder that is not there or not allowed contributes nothing below it and
// is named in `unlisted` (when given), as is an entry whose attributes could
// not be read.  Any other failed listing ends the walk: false, with
// `failure` naming the folder.  Yields at every entry, and stops early once
// a stop was requested.
bool CollectSubfolders(std::string folder, std::vector<std::string>& into, const WalkRules& rules,
                       WalkFailure& failure, std::vector<WalkFailure>* unlisted = nullptr, char sep = '\0');

// The same with the default rules (hidden and system folders left out with
// everything below them), for the folder list's "every subfolder" command,
// which adds what it can see.
void CollectSubfolders(std::string folder, std::vector<std::string>& into, char sep = '\0');

}  // namespace fs
