// An existing archive read back for update and freshen: its entries are
// listed, and the ones that stay are copied byte for byte, still compressed,
// each checked against its CRC on the way.  The archive is read as hostile
// input (see zip_reader.h): one that cannot be fully accounted for is refused
// before anything of it is copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "request.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace zp {

class OldArchive {
 public:
  struct Entry {
    std::string name;
    EntryHeader header;       // as it will be written again
    uint64_t rawSize = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    int64_t mtime = 0;        // extended timestamp when present, else from the DOS time
    bool hasExactTime = false;
  };

  bool Open(const std::string& path, std::string& error);
  const std::vector<Entry>& Entries() const { return entries_; }
  // Copies entry `index` into `writer`, still compressed, ticking `reporter`.
  // Returns ZP_OK, or ZP_ERR_ARCHIVE (the entry is damaged), ZP_ERR_WRITE
  // (the writer failed) or ZP_ERR_CANCELLED, with `error` saying why.
  int CopyEntry(size_t index, ZipWriter& writer, Reporter& reporter, std::string& error);
  // Reads every entry's data and checks it against its size and CRC, as
  // copying would, ticking `reporter`: an archive that an update leaves as
  // it is must be as sound as one it copies.  Returns ZP_OK, or
  // ZP_ERR_ARCHIVE (an entry is damaged) or ZP_ERR_CANCELLED, with `error`
  // saying why.
  int CheckEntries(Reporter& reporter, std::string& error);

 private:
  FileSource source_;
  ZipReader reader_;
  std::vector<Entry> entries_;
};

}  // namespace zp
