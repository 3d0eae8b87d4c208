// Whether an existing archive already holds exactly the entries a run would
// write, so that the run can leave it as it is without reading a source file.
//
// Compared, entry by entry and in order, from the archive's central
// directory: names (so also which entries are folders), sizes, modification
// times to the second (from the extended timestamp; an entry without one
// never counts as unchanged), and modes or attributes with their host system.
// Entry data is not read: a damaged directory, or one whose entries overlap,
// counts as changed, but damage inside an entry's data is found only by a
// full run.
#pragma once

#include <cstdint>
#include <string>

#include "plan.h"

namespace zp {

// True when the archive at `archivePath` (of `archiveSize` bytes) lists
// exactly `plan`'s entries; otherwise `difference` says what differs.
bool ArchiveHoldsExactly(const std::string& archivePath, uint64_t archiveSize, const Plan& plan,
                         std::string& difference);

}  // namespace zp
