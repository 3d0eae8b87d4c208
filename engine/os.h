// The engine's view of the operating system: the few calls it makes to find,
// read and write files.  os_posix.cpp and os_windows.cpp implement it; nothing
// else in the engine calls the OS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zp::os {

// The native separator in path text.
char Separator();
bool IsSeparator(char c);
// True when `path` does not depend on the current folder ("/x", "C:\x", "\\server\x").
bool IsAbsolute(const std::string& path);
// Length of the root part of an absolute path: "/" -> 1, "C:\" -> 3, "" -> 0.
size_t RootLength(const std::string& path);
std::string CurrentFolder();
// Whether names differ by letter case on this platform's file systems.
bool CaseSensitiveNames();

// Identity of a file on its device, so the archive never adds itself.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool valid = false;
  bool operator==(const FileId& o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};

struct FileInfo {
  bool isFolder = false;
  bool isFile = false;        // a regular file (after following a link)
  bool isLink = false;        // the name itself is a symbolic link, junction or reparse point
  bool hidden = false;        // name starts with '.' (POSIX) or hidden attribute
  bool system = false;        // system attribute (Windows only)
  uint64_t size = 0;
  int64_t mtime = 0;          // seconds since 1970-01-01 UTC
  uint32_t unixMode = 0;      // st_mode on POSIX, 0 on Windows
  uint32_t dosAttributes = 0; // Windows attributes; on POSIX only 0x10 for folders
  FileId id;
};

// Reads the entry `path` (links followed, but isLink tells whether the name is
// one).  On failure returns false and sets `error` to the system's reason.
bool Stat(const std::string& path, FileInfo& info, std::string& error);

// The names in `folder` (without "." and ".."), sorted by their bytes so that
// every machine walks in the same order.  False when it cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error);

// A source file opened for reading only.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool Open(const std::string& path, std::string& error);
  // Reads up to `size` bytes at `offset`; returns the count (less only at the
  // end of the file) or -1 with `error` set.
  int64_t ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error);
  void Close();

 private:
  intptr_t handle_ = -1;
};

// The temporary file a new archive is written to, in the archive's folder.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Creates a new, hidden temporary file beside `finalPath`; it takes the
  // permissions of an older file at `finalPath`, else the usual ones.
  bool CreateBeside(const std::string& finalPath, std::string& error);
  bool Write(const void* data, size_t size, std::string& error);
  bool Seek(uint64_t offset, std::string& error);
  // Reads exactly `size` bytes at `offset` back from the file, from any
  // thread, without moving the write position (POSIX; on Windows the reads
  // of one handle take turns); false with `error` set otherwise.
  bool ReadAt(uint64_t offset, void* data, size_t size, std::string& error) const;
  // Flushes to disk, closes and renames over `finalPath`; the folder entry is
  // flushed too, so the new name survives a power cut.
  bool CommitAs(const std::string& finalPath, std::string& error);
  // Closes and removes the temporary file.
  void Discard();
  const std::string& TempPath() const { return tempPath_; }
  FileId Id() const { return id_; }

 private:
  void StartWriteback(size_t adding);

  intptr_t handle_ = -1;
  std::string tempPath_;
  FileId id_;
  uint64_t unwritten_ = 0;
};

// Sets a file's modification time (seconds since 1970); false on failure.
bool SetModificationTime(const std::string& path, int64_t mtime);

// How many CPUs this process may run on (its affinity), at least 1.
unsigned UsableCpuCount();

// Local broken-down time of `mtime`, for DOS dates.
struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime ToLocalTime(int64_t mtime);

}  // namespace zp::os
