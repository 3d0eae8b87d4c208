// An existing archive read back for update and freshen: its entries are
// listed, and the ones that stay are copied byte for byte, still compressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "request.h"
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
    uint64_t position = 0;    // minizip's place of the entry
    uint64_t directoryIndex = 0;
  };

  OldArchive() = default;
  ~OldArchive();
  OldArchive(const OldArchive&) = delete;
  OldArchive& operator=(const OldArchive&) = delete;

  bool Open(const std::string& path, std::string& error);
  const std::vector<Entry>& Entries() const { return entries_; }
  // Copies entry `index` into `writer`, still compressed, ticking `reporter`.
  bool CopyEntry(size_t index, ZipWriter& writer, Reporter& reporter, std::string& error);

 private:
  void* unzip_ = nullptr;
  std::vector<Entry> entries_;
};

}  // namespace zp
