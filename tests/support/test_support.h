// Shared helpers for the tests: a temporary fixture tree, running commands,
// and the independent archive readers (Python's zipfile, 7-Zip, bsdtar).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

namespace stdfs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const stdfs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes a file (making its folders) and returns its path.
  stdfs::path Write(const std::string& relative, const std::string& content) const;
  stdfs::path Folder(const std::string& relative) const;

 private:
  stdfs::path path_;
};

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `argv` with no shell, capturing standard output and error.
CommandResult Run(const std::vector<std::string>& argv);

// Runs `body` in a forked child of this process as a user for whom
// permissions count: as root the child first becomes "nobody" (no exec, so
// the test binary need not be reachable by that user); otherwise it stays
// who it is.  `out` is what `body` returned, `exitCode` 0 unless the child
// died or could not drop its privileges.  `body` must not use test
// assertions; what it needs to report goes into its text.
CommandResult RunAsUnprivileged(const std::function<std::string()>& body);
// The user and group ids RunAsUnprivileged's child runs as.
bool RunsPrivileged();
constexpr unsigned kNobody = 65534;

struct ReadEntry {
  std::string name;
  uint64_t size = 0;
  uint32_t crc = 0;
  bool isFolder = false;
  uint32_t mode = 0;
  int64_t mtime = 0;
  bool utf8 = false;
  int method = 0;
  std::string extraHex;
};

// The entries as Python's zipfile reads them, every byte read and its CRC
// checked; fails the current test when zipfile cannot read the archive.
std::vector<ReadEntry> ReadWithPython(const std::string& archive);
// Entries by name.
std::map<std::string, ReadEntry> ByName(const std::vector<ReadEntry>& entries);
// Every entry's name as the bytes stored in the archive (read by zipfile,
// which decodes them; they are encoded back here), in archive order.
std::vector<std::string> RawNamesWithPython(const std::string& archive);
// Whether `7zz t` accepts the archive (every entry decompressed and checked).
bool SevenZipAccepts(const std::string& archive);
// Whether bsdtar lists and extracts every entry without error.
bool BsdtarAccepts(const std::string& archive);
// All three readers accept the archive.
void ExpectAllReadersAccept(const std::string& archive);

std::string ReadFile(const stdfs::path& path);
uint32_t Crc32Of(const std::string& data);
// Files in a folder whose name ends in ".tmp" (the engine's temporary files).
std::vector<std::string> TempFilesIn(const stdfs::path& folder);

}  // namespace testing_support
