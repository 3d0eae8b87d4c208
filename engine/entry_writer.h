// Writing a new archive's entries in archive order: files through the
// parallel compressor (pipeline.h), folders as they are, kept entries of an
// older archive copied still compressed, then the central directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aes_entry.h"
#include "merge.h"
#include "old_archive.h"
#include "plan.h"
#include "request.h"
#include "sink.h"
#include "zip32.h"
#include "zip_writer.h"

namespace zp {

// What writing the entries came to.
struct WriteOutcome {
  int rc = ZP_OK;                      // a ZpResult code
  std::string error;                   // why, when rc is a failure not yet reported
  int64_t newest = 0;                  // the latest modification time of an entry written
  int leftOut = 0;                     // files that could not be read, left out
  int changed = 0;                     // files that changed while they were read
  WrittenArchive written;              // what was written, for the read-back check
  std::shared_ptr<AesKeyCache> keys;   // the keys of encrypted entries, for the same check
};

// The compression threads of a run: as the request says, else one per CPU
// this process may use.
unsigned WorkerCount(const ArchiveRequest& request);

// Writes `slots` into `sink`; `old` is the older archive the slots copy
// from (null when none does).  `pieceHook` (may be empty) runs on a worker
// before each piece it handles.  The account of `reporter` counts the files,
// folders and bytes.
WriteOutcome WriteEntries(const ArchiveRequest& request, Reporter& reporter, const Plan& plan, OldArchive* old,
                          const std::vector<ArchiveSlot>& slots, ArchiveSink& sink,
                          const std::function<void(size_t)>& pieceHook);

}  // namespace zp
