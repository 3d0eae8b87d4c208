// The check of a new archive's encrypted entries, before it takes the
// archive's name: each is decrypted with the run's password, its
// authentication code compared, its data inflated and its size and CRC
// compared with what was read from the file.  The rest of the check
// (directory, headers, entries lying back to back) is verify.h's.
#pragma once

#include <string>
#include <vector>

#include "aes_entry.h"
#include "request.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace zp {

// ZP_OK, ZP_ERR_WRITE with `error` naming the first entry that fails, or
// ZP_ERR_CANCELLED.  `entries` as the reader found them, `written` as the
// writer wrote them, in the same order.
int VerifyEncryptedEntries(ByteSource& file, const std::vector<ZipEntry>& entries,
                           const std::vector<WrittenEntry>& written, const std::string& password, Reporter& reporter,
                           std::string& error, const AesKeyCache* keys = nullptr);

}  // namespace zp
