// Where the archive's bytes go.  The engine writes only through this
// interface, so tests can archive into memory or make a write fail after a
// given number of bytes; the file sink does the temporary-file-and-rename.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "os.h"

namespace zp {

class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  virtual bool Write(const void* data, size_t size) = 0;
  // Moves the write position; the container writer goes back to fill in
  // sizes and CRCs once an entry is complete.
  virtual bool Seek(uint64_t offset) = 0;
  virtual uint64_t Tell() const = 0;
  virtual uint64_t Size() const = 0;
  // The reason for the last failure.
  virtual std::string Error() const = 0;
};

// Writes into memory; optionally fails once `failAfter` bytes were written.
class MemorySink : public ArchiveSink {
 public:
  explicit MemorySink(uint64_t failAfter = std::numeric_limits<uint64_t>::max()) : failAfter_(failAfter) {}
  bool Write(const void* data, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return bytes_.size(); }
  std::string Error() const override { return error_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t pos_ = 0;
  uint64_t written_ = 0;
  uint64_t failAfter_;
  std::string error_;
};

// Failures a test may ask a sink for: the write that would pass `afterBytes`
// bytes, or the `writeNumber`-th call to Write (counted from 1; 0: none).
struct SinkFaults {
  uint64_t afterBytes = std::numeric_limits<uint64_t>::max();
  uint64_t writeNumber = 0;
};

// Writes a temporary file beside the archive, buffered, and renames it over
// the archive only on Commit.  Destroying an uncommitted sink removes the
// temporary file.
class FileSink : public ArchiveSink {
 public:
  explicit FileSink(SinkFaults faults = {}) : faults_(faults) {}
  ~FileSink() override { Discard(); }
  bool Create(const std::string& archivePath);
  bool Write(const void* data, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return size_; }
  std::string Error() const override { return error_; }
  // Flushes everything and renames the temporary over the archive.  After a
  // true result, FolderError() says when the folder could not be flushed
  // (the archive is in place, but may not survive a power cut).
  bool Commit();
  const std::string& FolderError() const { return folderError_; }
  void Discard();
  os::FileId Id() const { return file_.Id(); }
  // Writes out what is buffered, so that the file holds every byte written.
  bool Flush();
  // Reads back what the temporary file holds (after Flush), for the check
  // before Commit; several threads may read at once.
  bool ReadBack(uint64_t offset, void* data, size_t size, std::string& error) {
    return file_.ReadAt(offset, data, size, error);
  }

 private:
  os::OutputFile file_;
  std::string finalPath_;
  std::vector<uint8_t> buffer_;
  uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  uint64_t pos_ = 0;
  uint64_t size_ = 0;
  uint64_t written_ = 0;
  uint64_t writes_ = 0;
  SinkFaults faults_;
  std::string error_;
  std::string folderError_;
};

}  // namespace zp
