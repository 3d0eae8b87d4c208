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
#include "zip_reader.h"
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

// Each entry's "version needed to extract" as its local header and its
// central record give it, in directory order, with whether the entry has a
// Zip64 field in either.  Reads the records itself (ZipReader keeps
// neither version), from an archive without an archive comment.
struct VersionsNeeded {
  uint16_t local = 0;
  uint16_t central = 0;
  bool zip64 = false;
};
inline std::vector<VersionsNeeded> ReadVersionsNeeded(zp::ByteSource& source) {
  auto get = [&](uint64_t offset, size_t size) {
    std::vector<uint8_t> bytes(size);
    std::string error;
    if (!source.ReadAt(offset, bytes.data(), size, error)) bytes.assign(size, 0);
    uint64_t v = 0;
    for (size_t i = size; i-- > 0;) v = (v << 8) | bytes[i];
    return v;
  };
  // Whether an extra field of `size` bytes at `offset` holds a Zip64 block.
  auto hasZip64 = [&](uint64_t offset, uint64_t size) {
    for (uint64_t i = 0; i + 4 <= size; i += 4 + get(offset + i + 2, 2))
      if (get(offset + i, 2) == 0x0001) return true;
    return false;
  };
  const uint64_t end = source.Size() - 22;
  uint64_t count = get(end + 10, 2), at = get(end + 16, 4);
  if (at == 0xFFFFFFFF || count == 0xFFFF) {
    uint64_t zip64End = get(end - 20 + 8, 8);
    count = get(zip64End + 32, 8);
    at = get(zip64End + 48, 8);
  }
  std::vector<VersionsNeeded> out;
  for (uint64_t i = 0; i < count; ++i) {
    VersionsNeeded v;
    v.central = static_cast<uint16_t>(get(at + 6, 2));
    uint64_t nameLength = get(at + 28, 2), extraLength = get(at + 30, 2), commentLength = get(at + 32, 2);
    uint64_t local = get(at + 42, 4);
    v.zip64 = hasZip64(at + 46 + nameLength, extraLength);
    if (local == 0xFFFFFFFF) {
      // The offset is the Zip64 block's last value; only offsets at the limit
      // or beyond are found here, so search the block for it.
      for (uint64_t k = 0; k + 4 <= extraLength; k += 4 + get(at + 46 + nameLength + k + 2, 2)) {
        uint64_t block = at + 46 + nameLength + k;
        if (get(block, 2) == 0x0001) local = get(block + 4 + get(block + 2, 2) - 8, 8);
      }
    }
    v.local = static_cast<uint16_t>(get(local + 4, 2));
    v.zip64 = v.zip64 || hasZip64(local + 30 + get(local + 26, 2), get(local + 28, 2));
    out.push_back(v);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return out;
}

// Waits until the file system's clock has passed the latest change of
// `folder` and of everything under it: a file created from then on (such as
// an archive's temporary) has a later status-change time.  Skip-unchanged
// trusts only files older than the moment their archive began to be
// written, and the clock of file times moves in steps of milliseconds.
inline void WaitForTheFileClockToPass(const std::string& folder) {
  namespace stdfs = std::filesystem;
  std::string error;
  int64_t latest = 0, t = 0;
  if (zp::os::LatestChange(folder, t, error)) latest = t;
  for (const auto& e : stdfs::recursive_directory_iterator(testing_support::PathOf(folder)))
    if (zp::os::LatestChange(testing_support::Utf8(e.path()), t, error)) latest = std::max(latest, t);
  const stdfs::path probe = testing_support::PathOf(folder).parent_path() / ".clock-probe";
  for (t = latest; t <= latest;) {
    std::ofstream(probe, std::ios::binary | std::ios::trunc) << "tick";
    if (!zp::os::LatestChange(testing_support::Utf8(probe), t, error)) break;
  }
  stdfs::remove(probe);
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
