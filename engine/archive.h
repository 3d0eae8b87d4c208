// One engine run: plan, compress, write, commit.
#pragma once

#include <cstdint>
#include <limits>

#include "request.h"
#include "sink.h"

namespace zp {

// Knobs for tests: make the temporary file's writes fail after some bytes.
struct RunHooks {
  uint64_t failWriteAfter = std::numeric_limits<uint64_t>::max();
};

// Makes the archive of `request` at request.archivePath through a temporary
// file.  Returns a ZpResult code.
int RunArchive(const ArchiveRequest& request, Reporter& reporter, const RunHooks& hooks = {});

// Writes the archive of `request` into `sink` (no temporary file, no update).
int WriteArchiveTo(const ArchiveRequest& request, Reporter& reporter, ArchiveSink& sink);

}  // namespace zp
