// Whether an existing archive already holds exactly the entries a run would
// write, so that the run can leave it as it is without reading a source file.
//
// The archive is read as hostile input (zip_reader.h): a damaged directory,
// local headers that disagree with it, overlapping entries and the like count
// as changed.  Then, entry by entry and in order: names (so also which
// entries are folders), sizes, modification times to the second (from the
// extended timestamp; an entry without one never counts as unchanged), and
// modes or attributes with their host system.  Entry data is not read, so
// damage inside an entry's data is found only by a full run.
#pragma once

#include <string>

#include "plan.h"

namespace zp {

// True when the archive at `archivePath` lists exactly `plan`'s entries;
// otherwise `difference` says what differs.
bool ArchiveHoldsExactly(const std::string& archivePath, const Plan& plan, std::string& difference);

}  // namespace zp
