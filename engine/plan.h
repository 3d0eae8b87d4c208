// Turns the names of a request into the ordered list of entries to archive.
#pragma once

#include <string>
#include <vector>

#include "os.h"
#include "request.h"

namespace zp {

struct PlannedEntry {
  std::string sourcePath;  // where the entry's content is read from
  std::string entryName;   // its name in the archive; folders end in '/'
  bool isFolder = false;
  os::FileInfo info;
};

struct Plan {
  std::vector<PlannedEntry> entries;
  int skipped = 0;  // files and folders named in the messages and left out
  int skippedFolders = 0;  // of which folders that could not be listed
  // Why the run cannot go on (a folder listing failed part way, so what it
  // holds is unknown); empty when it can.
  std::string failure;
};

// Path text helper, exposed for tests.
std::string NormalizePath(const std::string& path);

// Expands every name of `request` in order.  Files whose identity is in
// `exclude` (the archive being written and the one it replaces) are never
// planned.  Returns false when the reporter asked to stop.
bool BuildPlan(const ArchiveRequest& request, const std::vector<os::FileId>& exclude,
               Reporter& reporter, Plan& plan);

}  // namespace zp
