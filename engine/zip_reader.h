// A ZIP archive read back as hostile input.  An older archive that update
// and freshen copy from may have been damaged, cut short or made to harm:
// before anything of it reaches a new archive the reader accounts for every
// byte of its directory and refuses what it cannot account for, so that no
// input makes it hang, crash or pass on something the new archive must not
// hold.
//
// Open refuses:
//   - an end record that is missing, not at the very end, or that spans
//     several disks; Zip64 end records that disagree with it;
//   - a central directory that does not end exactly where the end records
//     begin, a damaged record in it, or more or fewer records than counted;
//   - a Zip64 field that a saturated 32-bit field calls for but is missing;
//   - encrypted entries, and methods other than stored and deflate (their
//     data could not be checked);
//   - names that are empty, hold a NUL, are absolute, name a drive or hold a
//     ".." part; two entries of one name;
//   - local headers that are missing or disagree with the directory (name,
//     method, CRC and sizes), entries that overlap, or entry data that does
//     not fit before the directory.
// ReadEntry checks the data itself: it must decompress to the recorded size
// and CRC-32, with nothing left over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os.h"

namespace zp {

// Where an archive's bytes are read from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false (with `error`) otherwise.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) = 0;
};

class FileSource : public ByteSource {
 public:
  bool Open(const std::string& path, std::string& error) { return file_.Open(path, error); }
  uint64_t Size() const override { return file_.Size(); }
  bool ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) override;

 private:
  os::InputFile file_;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// One entry as the central directory records it.
struct ZipEntry {
  std::string name;
  uint16_t madeBy = 0;        // host system (high byte) and format version
  uint16_t flags = 0;         // general purpose bit flag
  uint16_t method = 0;        // kMethodStored or kMethodDeflated
  uint32_t dosTime = 0;       // DOS date (high word) and time (low word)
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t rawSize = 0;
  uint32_t externalAttributes = 0;
  uint64_t localHeaderOffset = 0;
  uint64_t dataOffset = 0;    // the entry's first byte of data
  std::vector<uint8_t> extra; // the central directory's extra field
};

// Whether `name` may be an entry name (entry_name.h: not empty, no NUL, not
// absolute, no drive, no ".." part with either separator).  Otherwise `why`
// says why.
bool IsSafeEntryName(const std::string& name, std::string& why);
// The modification time of an extended timestamp block in an entry's extra
// field; false when the field holds none (or a block runs past its end).
bool ExtendedMtime(const std::vector<uint8_t>& extra, int64_t& mtime);

class ZipReader {
 public:
  // Reads and checks the archive's directory and every local header.  The
  // source is kept by reference for ReadEntry.
  bool Open(ByteSource& source, std::string& error);
  const std::vector<ZipEntry>& Entries() const { return entries_; }
  // Before Open: also take entries encrypted with WinZip's AES (method 99,
  // AE-2 AES-256, stored or deflated inside), as the check of a new
  // encrypted archive must; ReadEntry cannot read them.  Any other
  // encryption is still refused.
  void AcceptAesEntries() { acceptAes_ = true; }

  // Reads entry `index`'s data as stored (still compressed), handing it to
  // `take` piece by piece, and checks that it decompresses to the recorded
  // size and CRC-32.  `take` returns false to stop; then so does this call,
  // with `error` "stopped".  A piece handed over is not yet known to be good:
  // only a true result says the entry was.
  bool ReadEntry(size_t index, const std::function<bool(const uint8_t*, size_t)>& take, std::string& error);

 private:
  bool ReadEndRecords(std::string& error);
  bool ReadDirectory(std::string& error);
  bool CheckLocalHeaders(std::string& error);

  ByteSource* source_ = nullptr;
  std::vector<ZipEntry> entries_;
  uint64_t directoryStart_ = 0;
  uint64_t directoryEnd_ = 0;
  uint64_t count_ = 0;
  bool countIsMinimum_ = false;  // a 16-bit count of 65,535 without Zip64 records
  bool acceptAes_ = false;
};

}  // namespace zp
