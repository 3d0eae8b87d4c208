// An archive's central directory and local headers read from its bytes.  The
// bytes are treated as hostile: every count, length and offset is checked
// against the file before it is used, and every byte of the directory must
// belong to a record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zp {

// A file read by offset, from any number of threads at once.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false with `error` set when it
  // cannot, also when the file ends first.
  virtual bool ReadAt(uint64_t offset, void* data, size_t size, std::string& error) = 0;
};

// One central directory record, Zip64 fields already applied.
struct CentralEntry {
  std::string name;
  uint16_t madeBy = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t dosTime = 0;
  uint32_t crc = 0;
  uint32_t externalAttributes = 0;
  uint64_t compressedSize = 0;
  uint64_t rawSize = 0;
  uint64_t localOffset = 0;
  int64_t mtime = 0;          // from the extended timestamp, when there is one
  bool hasExactTime = false;
};

struct CentralDirectory {
  std::vector<CentralEntry> entries;
  uint64_t offset = 0;      // where the directory starts; entry data lies before it
  uint64_t size = 0;
  uint64_t endRecords = 0;  // where the (Zip64) end records start, right after it
};

// Reads the end records and the central directory of `file`.
bool ReadCentralDirectory(ByteSource& file, CentralDirectory& directory, std::string& error);

// Whether every entry's local header and data fit between the start of the
// file and the directory without overlapping another entry's.
bool EntriesFitApart(const CentralDirectory& directory, std::string& error);

// The local header of `entry`, read from the file and checked field by field
// against its central record (name, method, flags, time, CRC and sizes).
// Sets `headerLength` to the bytes before the entry's data.
bool ReadLocalHeader(ByteSource& file, const CentralEntry& entry, uint64_t& headerLength, std::string& error);

// The same check on a local header already in memory: `available` bytes from
// the header's first byte.
bool CheckLocalHeader(const uint8_t* bytes, size_t available, const CentralEntry& entry, uint64_t& headerLength,
                      std::string& error);

}  // namespace zp
