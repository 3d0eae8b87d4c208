// The check a new archive passes before it takes the archive's name: it is
// read back from its file, not from the writer's memory, so that a write the
// system lost or changed on its way to the file is caught while the older
// archive still stands.
//
// What is checked: the archive read as hostile input (zip_reader.h: end
// records, every byte of the central directory, every local header against
// it); every central record against what the writer wrote (name, method,
// CRC, sizes, place); entries lying back to back; and every entry inflated
// with libdeflate and its CRC and size compared.  Entries are checked in parallel, one thread
// per pipeline worker: small entries in runs read with one call, large ones
// piece by piece (each piece of a large entry decodes on its own, see
// pipeline.h).  A failure names the first entry in archive order that fails.
#pragma once

#include <string>
#include <vector>

#include "request.h"
#include "sink.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace zp {

// Returns ZP_OK, ZP_ERR_WRITE with `error` naming what failed, or
// ZP_ERR_CANCELLED when the message sink asked to stop.  Keeps the message
// sink called while it works.
int VerifyArchive(ByteSource& file, const std::vector<WrittenEntry>& written, unsigned workers, Reporter& reporter,
                  std::string& error);

// VerifyArchive on the temporary file of `sink`, once its buffer is written
// out.
int VerifyWritten(FileSink& sink, const std::vector<WrittenEntry>& written, unsigned workers, Reporter& reporter,
                  std::string& error);

}  // namespace zp
