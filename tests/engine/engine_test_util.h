// Running the engine from tests through its C++ core.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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
  std::vector<std::pair<std::string, std::string>> warned;  // path, reason: what the caller's account hears
  uint64_t leftOut = 0;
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
  reporter.Account().onLeftOut = [&](const std::string& path, const std::string& reason) {
    outcome.warned.emplace_back(path, reason);
  };
  outcome.code = zp::RunArchive(request, reporter, hooks);
  outcome.leftOut = reporter.Account().leftOut;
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
  for (const auto& e : std::filesystem::directory_iterator(testing_support::PathOf(folder)))
    names.push_back(testing_support::Utf8(e.path().filename()));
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
      : path_(testing_support::PathOf(path)), file_(path_, std::ios::binary | std::ios::out | std::ios::trunc) {}
  ~HeadersOnlySink() override {
    file_.close();
    // The skipped data leaves a hole up to the archive's full size.
    std::error_code ec;
    std::filesystem::resize_file(path_, size_, ec);
  }
  bool Write(const void* data, size_t size) override {
    if (size < kSkippedFrom) {
      file_.seekp(static_cast<std::streamoff>(pos_));
      file_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
      if (!file_) {
        error_ = "cannot write";
        return false;
      }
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
  std::filesystem::path path_;
  std::ofstream file_;
  uint64_t pos_ = 0;
  uint64_t size_ = 0;
  uint64_t skipped_ = 0;
  std::string error_;
};

}  // namespace engine_test
