// Running the engine from tests through its C++ core.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive.h"
#include "os.h"
#include "request.h"
#include "sink.h"
#include "test_support.h"

namespace engine_test {

struct Outcome {
  int code = -1;
  std::vector<std::string> messages;
  std::string Text() const {
    std::string all;
    for (const std::string& m : messages) all += m;
    return all;
  }
};

// The names per-folder archiving hands over for `folder`: the placeholder,
// the folder's own pattern and one pattern per subfolder.
inline std::vector<std::string> ProgramNames(const std::string& folder, const std::vector<std::string>& subfolders) {
  std::vector<std::string> names{"querty", folder + "/*.*"};
  for (const std::string& s : subfolders) names.push_back(folder + "/" + s + "/*.*");
  return names;
}

inline Outcome Archive(zp::ArchiveRequest request, const zp::RunHooks& hooks = {}) {
  Outcome outcome;
  zp::Reporter reporter([&](const std::string& m) {
    if (!m.empty()) outcome.messages.push_back(m);
    return true;
  });
  outcome.code = zp::RunArchive(request, reporter, hooks);
  return outcome;
}

inline zp::ArchiveRequest Request(const std::string& archive, std::vector<std::string> names) {
  zp::ArchiveRequest r;
  r.archivePath = archive;
  r.names = std::move(names);
  r.rootDirectory = "/";
  return r;
}

// Installs a seam in the engine's OS layer for the life of this object.
class SeamGuard {
 public:
  explicit SeamGuard(zp::os::Seam seam) : seam_(std::move(seam)) { zp::os::SetSeam(&seam_); }
  ~SeamGuard() { zp::os::SetSeam(nullptr); }
  SeamGuard(const SeamGuard&) = delete;
  SeamGuard& operator=(const SeamGuard&) = delete;

 private:
  zp::os::Seam seam_;
};

// Files in `folder`, hidden ones included, by name.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A sink that counts every byte but keeps only the small writes (headers,
// the central directory, the end records) in a sparse file, skipping over
// entry data, which the ZIP writer hands over in 64 KiB pieces.  So an
// archive of many gigabytes costs no disk, and its headers can still be read
// by the independent readers and by our own.
class HeadersOnlySink : public zp::ArchiveSink {
 public:
  explicit HeadersOnlySink(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~HeadersOnlySink() override {
    if (fd_ >= 0) {
      if (ftruncate(fd_, static_cast<off_t>(size_)) != 0) error_ = "cannot set the size";
      close(fd_);
    }
  }
  bool Write(const void* data, size_t size) override {
    if (size < kSkippedFrom && pwrite(fd_, data, size, static_cast<off_t>(pos_)) != static_cast<ssize_t>(size)) {
      error_ = "cannot write";
      return false;
    }
    if (size >= kSkippedFrom) skipped_ += size;
    pos_ += size;
    if (pos_ > size_) size_ = pos_;
    return true;
  }
  bool Seek(uint64_t offset) override {
    pos_ = offset;
    return true;
  }
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return size_; }
  std::string Error() const override { return error_; }
  uint64_t SkippedBytes() const { return skipped_; }

 private:
  static constexpr size_t kSkippedFrom = 64u << 10;
  int fd_;
  uint64_t pos_ = 0;
  uint64_t size_ = 0;
  uint64_t skipped_ = 0;
  std::string error_;
};

}  // namespace engine_test
