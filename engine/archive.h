// One engine run: plan, compress, write, commit.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "request.h"
#include "sink.h"

namespace zp {

// Knobs for tests: make the temporary file's writes fail after some bytes or
// at the k-th write (counted from 1; 0: never), run code on a compression
// worker before it handles each piece (what it throws is an internal
// failure), or damage writes on their way to the temporary file.
struct RunHooks {
  uint64_t failWriteAfter = std::numeric_limits<uint64_t>::max();
  uint64_t failWriteNumber = 0;
  std::function<void(size_t piece)> onPiece;
  // Sees every write between the container writer and the temporary file;
  // may change the bytes, or drop them by returning false (TamperingSink).
  std::function<bool(uint64_t offset, uint8_t* data, size_t size)> tamper;
};

// Makes the archive of `request` at request.archivePath through a temporary
// file.  Returns a ZpResult code.
int RunArchive(const ArchiveRequest& request, Reporter& reporter, const RunHooks& hooks = {});

// Writes the archive of `request` into `sink` (no temporary file, no update).
int WriteArchiveTo(const ArchiveRequest& request, Reporter& reporter, ArchiveSink& sink);

}  // namespace zp
