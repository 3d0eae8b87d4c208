// The ZIP container: local headers, the entries' bytes as the pipeline made
// them, the central directory and the Zip64 records, written field by field
// into an ArchiveSink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sink.h"

namespace zp {

// Compression methods, as the ZIP format numbers them.
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

// Sizes at which the ZIP format's 32-bit fields run out.
constexpr uint64_t kZip64Limit = 0xFFFFFFFFull;

struct EntryHeader {
  std::string name;            // '/'-separated; folders end in '/'
  uint16_t method = kMethodStored;
  uint32_t dosTime = 0;        // DOS date (high word) and time (low word)
  int64_t mtime = -1;          // for the extended timestamp; -1: none
  uint32_t externalAttributes = 0;
  uint16_t madeBy = 0;         // host system (high byte) and format version
  bool zip64 = false;          // the entry may reach 4 GiB: reserve Zip64 fields
  // Encrypted with AES (aes_entry.h): written with method 99, the encrypted
  // flag, the 0x9901 extra field naming `method`, and a CRC of 0.
  bool aes = false;
};

// What the writer put into the archive, so that the written file can be
// checked against it before it takes the archive's name: every byte of every
// record as the writer meant it, and a CRC-32 of every stretch of entry data
// as handed to the sink.
struct WrittenPiece {
  uint64_t compressedSize = 0;
  uint64_t rawSize = 0;
  uint32_t crc = 0;        // of the raw bytes
  uint32_t packedCrc = 0;  // of the bytes written
};
struct WrittenEntry {
  std::string name;
  uint16_t method = kMethodStored;
  uint64_t offset = 0;  // of the local header
  uint64_t compressedSize = 0;
  uint64_t rawSize = 0;
  uint32_t crc = 0;
  // The local header as it must stand in the file once the entry is done
  // (CRC and sizes filled in); the data follows it.
  std::vector<uint8_t> header;
  uint32_t dataCrc = 0;          // of the data bytes written
  uint64_t centralOffset = 0;    // of its record within WrittenArchive::directory
  // An encrypted entry: `method` is 99 and `crc` 0, as in the archive; these
  // are the data's own, for the check that decrypts it.
  uint16_t aesMethod = 0;
  uint32_t plainCrc = 0;
  // The data as handed over in pieces that decode on their own (stored
  // bytes, or a deflate stream that a later piece continues); empty when the
  // data came as one stream of unknown make, such as an older archive's entry.
  std::vector<WrittenPiece> pieces;
};
struct WrittenArchive {
  std::vector<WrittenEntry> entries;
  uint64_t directoryOffset = 0;
  // The central directory, then the end records: the archive's last bytes.
  std::vector<uint8_t> directory;
  uint64_t directoryRecords = 0;  // bytes of `directory` that are central records
  uint64_t Size() const { return directoryOffset + directory.size(); }
};

class ZipWriter {
 public:
  explicit ZipWriter(ArchiveSink& sink) : sink_(sink) {}
  // Starts the archive at the start of the sink.
  bool Open();
  bool BeginEntry(const EntryHeader& header);
  bool WriteData(const uint8_t* data, size_t size);
  // WriteData for a piece that decodes on its own to `rawSize` bytes with
  // CRC-32 `crc`; `packedCrc` is the CRC-32 of its `size` bytes themselves.
  bool WritePiece(const uint8_t* data, size_t size, uint64_t rawSize, uint32_t crc, uint32_t packedCrc);
  bool EndEntry(uint64_t rawSize, uint32_t crc);
  // Writes the central directory and the end records.  The writer cannot be
  // used afterwards.
  bool Close();
  const std::string& Error() const { return error_; }
  // What was written (complete once Close succeeded).
  WrittenArchive TakeWritten() { return std::move(written_); }

  // The DOS date and time of `mtime` in local time, clamped to 1980..2107.
  static uint32_t DosTime(int64_t mtime);

 private:
  // The entry being written.
  struct OpenEntry {
    EntryHeader header;
    uint64_t offset = 0;         // of its local header
    uint64_t zip64Extra = 0;     // of the local Zip64 block, 0: none
    uint64_t compressedSize = 0;
    bool needsZip64 = false;     // "version needed" is 4.5 in both records
  };

  bool Fail(const std::string& what);
  bool Append(const uint8_t* data, size_t size);
  bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes, const char* what);
  void AddCentralRecord(uint64_t rawSize, uint32_t crc);

  ArchiveSink& sink_;
  bool inEntry_ = false;
  OpenEntry entry_;
  uint64_t entries_ = 0;
  std::vector<uint8_t> central_;  // the central directory, written by Close
  WrittenArchive written_;
  std::string error_;
};

}  // namespace zp
