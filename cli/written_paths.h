// The files orlanvey-cli writes besides archives: a report or a job file the
// user named.  It writes one only where nothing of the user's is lost.
#pragma once

#include <string>

#include "arguments.h"

namespace cli {

// Why `path` (absolute) may not take the report or job file of the run that
// `options` describe, or "" when it may.  Refused: a path inside a listed
// folder (inside a subfolder, for "--subfolders-of"), where it would be
// among the files archived; a ".zip" file directly in the output folder,
// which may be an archive of the run; a job file this run reads; and
// anything that is there already but is not a regular file (a folder, a
// device, a link, a FIFO).
std::string WhyNotWritable(const std::string& path, const CliOptions& options);

}  // namespace cli
