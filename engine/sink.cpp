#include "sink.h"

#include <cstring>

namespace zp {

bool MemorySink::Write(const void* data, size_t size) {
  if (written_ + size > failAfter_) {
    error_ = "injected write failure";
    return false;
  }
  written_ += size;
  if (bytes_.size() < pos_ + size) bytes_.resize(pos_ + size);
  std::memcpy(bytes_.data() + pos_, data, size);
  pos_ += size;
  return true;
}

bool MemorySink::Seek(uint64_t offset) {
  pos_ = offset;
  return true;
}

namespace {
constexpr size_t kBufferSize = 1u << 20;
constexpr size_t kDirectWrite = kBufferSize;
}

bool FileSink::Create(const std::string& archivePath) {
  finalPath_ = archivePath;
  buffer_.reserve(kBufferSize);
  return file_.CreateBeside(archivePath, error_);
}

bool FileSink::Write(const void* data, size_t size) {
  if (written_ + size > faults_.afterBytes || ++writes_ == faults_.writeNumber) {
    error_ = "injected write failure";
    return false;
  }
  written_ += size;
  const auto* in = static_cast<const uint8_t*>(data);
  // The buffer holds the run of bytes from bufferStart_.  The container
  // writer goes back to fill in an entry's CRC and sizes once it is done; for
  // all but large entries that header is still in the buffer and is patched
  // there, without a system call.
  uint64_t bufferEnd = bufferStart_ + buffer_.size();
  if (pos_ >= bufferStart_ && pos_ + size <= bufferEnd) {
    std::memcpy(buffer_.data() + (pos_ - bufferStart_), in, size);
    pos_ += size;
    return true;
  }
  if (size >= kDirectWrite) {
    // A piece as large as the buffer goes straight to the file.
    if (!Flush() || !file_.Seek(pos_, error_) || !file_.Write(data, size, error_)) return false;
    pos_ += size;
    bufferStart_ = pos_;
  } else {
    if (pos_ != bufferEnd || buffer_.size() + size > kBufferSize) {
      if (!Flush()) return false;
      bufferStart_ = pos_;
    }
    buffer_.insert(buffer_.end(), in, in + size);
    pos_ += size;
  }
  if (pos_ > size_) size_ = pos_;
  return true;
}

bool FileSink::Flush() {
  if (buffer_.empty()) return true;
  bool ok = file_.Seek(bufferStart_, error_) && file_.Write(buffer_.data(), buffer_.size(), error_);
  buffer_.clear();
  return ok;
}

bool FileSink::Seek(uint64_t offset) {
  pos_ = offset;
  return true;
}

bool FileSink::Commit() { return Flush() && file_.CommitAs(finalPath_, error_, folderError_); }

void FileSink::Discard() {
  buffer_.clear();
  file_.Discard();
}

}  // namespace zp
