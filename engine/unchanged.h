// Whether an existing archive already holds exactly the entries a run would
// write, so that the run can leave it as it is without reading a source file.
//
// The archive is read as hostile input (zip_reader.h): a damaged directory,
// local headers that disagree with it, overlapping entries and the like count
// as changed.  Then, entry by entry and in order: names (so also which
// entries are folders), sizes, modification times to the second (from the
// extended timestamp; an entry without one never counts as unchanged), and
// modes or attributes with their host system.
//
// A file counts as changed, whatever the directory says, when it may have
// changed after the run that wrote the archive began (its modification or
// status-change time, or its link's, is not strictly older than the moment
// the archive began to be written): a file rewritten in the second it was
// archived in, or given back its old time, or replaced by a link, keeps its
// name, size and time to the second, but not those times.  This is the rule
// git follows for "racily clean" entries.
//
// Entry data is read only when `checkData` asks for it: then every entry must
// also decompress to its size and CRC, so that an archive damaged since it was
// written gets a full run.  Without it, damage inside an entry's data is found
// only by a full run.
#pragma once

#include <string>

#include "plan.h"
#include "request.h"

namespace zp {

// True when the archive at `archivePath` lists exactly `plan`'s entries;
// otherwise `difference` says what differs.  Ticks `reporter` while it reads
// entry data; a stop asked for there counts as a difference.
bool ArchiveHoldsExactly(const std::string& archivePath, const Plan& plan, bool checkData, Reporter& reporter,
                         std::string& difference);

}  // namespace zp
