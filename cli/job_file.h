// Job files: a run's output folder, folder list and options kept for later.
//
// A job file is JSON:
//   {
//     "orlanvey-job": 1,
//     "output": "/home/ann/Archives",
//     "folders": ["/home/ann/Photos",
//                 {"subfolders-of": "/home/ann/Projects"},
//                 {"samples": true}],
//     "verify": true,
//     "skip-unchanged": false,
//     "level": 9,
//     "threads": 2,
//     "name": "{name}-{date}",
//     "report": "/home/ann/Archives/last-run.json"
//   }
// Only "orlanvey-job" and "folders" are required.  Relative paths are taken
// from the folder that holds the job file.  Unknown members are refused, so
// that a misspelt option is never silently ignored.
#pragma once

#include <string>

#include "arguments.h"

namespace cli {

// Reads `path` (absolute, native separators: as AbsolutePath gives it) into
// `job`; on failure `error` says what is wrong and where.
bool ReadJobFile(const std::string& path, CliOptions& job, std::string& error);
// The same for the text of a job file, relative paths taken from `base`.
bool JobFromText(const std::string& text, const std::string& base, CliOptions& job, std::string& error);
// The job file text for `options` (its list entries as given, not walked).
// Every path reads back byte for byte, also one that is not UTF-8; true.
bool JobFileText(const CliOptions& options, std::string& text, std::string& error);

}  // namespace cli
