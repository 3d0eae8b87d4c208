// The check a new archive passes before it takes the archive's name: it is
// read back from its file, not from the writer's memory, so that a write the
// system lost or changed on its way to the file is caught while the older
// archive still stands.
//
// The writer knows every byte it meant to write (zip_writer.h: each local
// header as finished, the central directory and end records, and a CRC-32 of
// every stretch of entry data as handed to the sink).  The check:
//   - reads those records as hostile input, from the writer's memory (an
//     image of the archive whose entry data is left out): the reader's rules
//     (zip_reader.h) hold, and what it finds agrees with what was written
//     (name, method, CRC, sizes, place), entries lying back to back;
//   - reads the whole file back and compares every record byte by byte with
//     what the writer meant, and the CRC-32 of every stretch of entry data
//     with the writer's; the file's size must be the archive's.
// That entry data decodes to the files' bytes was checked before it was
// written: the compressor inflates every deflated piece again from memory
// (pipeline.h), stored data's CRC is the one of the bytes read, and an older
// archive's entry is checked against its CRC while it is copied.
//
// The file is read in parallel, one thread per pipeline worker: records and
// small entries in runs read with one call, large entries piece by piece.
// A failure names the first entry in archive order that fails.
#pragma once

#include <string>
#include <vector>

#include "aes_entry.h"
#include "request.h"
#include "sink.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace zp {

// Returns ZP_OK, ZP_ERR_WRITE with `error` naming what failed, or
// ZP_ERR_CANCELLED when the message sink asked to stop.  Keeps the message
// sink called while it works.
// With a `password`, encrypted entries are also decrypted and checked by
// aes_verify.h once every byte compares.
int VerifyArchive(ByteSource& file, const WrittenArchive& written, unsigned workers, Reporter& reporter,
                  std::string& error, const std::string& password = std::string(), const AesKeyCache* keys = nullptr);

// VerifyArchive on the temporary file of `sink`, once its buffer is written
// out.
int VerifyWritten(FileSink& sink, const WrittenArchive& written, unsigned workers, Reporter& reporter,
                  std::string& error, const std::string& password = std::string(), const AesKeyCache* keys = nullptr);

}  // namespace zp
