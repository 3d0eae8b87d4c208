// The engine's view of the operating system: the few calls it makes to find,
// read and write files.  os_posix.cpp and os_windows.cpp implement it; nothing
// else in the engine calls the OS.
#pragma once

#include <cstdint>
#include <functional>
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
// Whether names differ by letter case on this platform's file systems.
bool CaseSensitiveNames();

// Identity of a file on its device, so the archive never adds itself.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool valid = false;
  bool operator==(const FileId& o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};

// The attribute bits of DOS and Windows that an archive records for each
// entry; the POSIX side sets these two from the file's kind and mode.
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kDosFolder = 0x10;
// Every attribute an archive keeps (read-only, hidden, system, volume label,
// folder, archive); higher bits are the system's own.
constexpr uint32_t kDosArchivedAttributes = 0x3F;

struct FileInfo {
  bool isFolder = false;
  bool isFile = false;        // a regular file (after following a link)
  bool isLink = false;        // the name itself is a symbolic link or junction
  bool hidden = false;        // name starts with '.' (POSIX) or hidden attribute
  bool system = false;        // system attribute (Windows only)
  uint64_t size = 0;
  int64_t mtime = 0;          // seconds since 1970-01-01 UTC
  uint32_t unixMode = 0;      // st_mode on POSIX, 0 on Windows
  uint32_t dosAttributes = 0; // Windows attributes; on POSIX kDosFolder and kDosReadOnly
  FileId id;
};

// Reads the entry `path` (links followed, but isLink tells whether the name is
// one).  On failure returns false and sets `error` to the system's reason.
bool Stat(const std::string& path, FileInfo& info, std::string& error);

// How a folder listing ended.  A folder that is not there or not allowed is
// named in the messages and left out; any other failure (an I/O error, no
// memory, no free handle) fails the run, since the listing may be incomplete.
enum class ListStatus { kListed, kMissing, kDenied, kFailed };

// The names in `folder` (without "." and ".."), sorted by their bytes so that
// every machine walks in the same order.  On failure `error` holds the
// system's reason.
ListStatus ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error);
// How every system's ListFolder ends once the names are read: a listing cut
// short (`cutShortReason` not empty) fails, since it may have lost any of
// the folder's entries; a complete one is sorted.
ListStatus EndListing(std::vector<std::string>& names, const std::string& cutShortReason, std::string& error);

// A source file opened for reading only, without changing its access time
// where the system allows.  Several threads may read one InputFile at once.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // Fails for anything but a regular file (a FIFO, a device, a folder).
  bool Open(const std::string& path, std::string& error);
  // Reads up to `size` bytes at `offset`; returns the count (less only at the
  // end of the file) or -1 with `error` set.
  int64_t ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) const;
  // The file's size when it was opened.
  uint64_t Size() const { return size_; }
  void Close();

 private:
  intptr_t handle_ = -1;
  std::string path_;
  uint64_t size_ = 0;
};

// The temporary file a new archive is written to, in the archive's folder.
// Nothing of it may outlive the process that writes it unless it became the
// archive: on Linux it is an unnamed file that gets a name only once it is
// complete and flushed; where the file system has no unnamed files it is a
// hidden ".NAME.XXXXXXXX.tmp" held under a lock that carries our marker
// (pathrules::kTemporaryMarker) in place of its first bytes until it is
// complete, and a later run into that folder removes such files that carry
// the marker and whose lock it can take (their writer is gone).
// On Windows it is marked for deletion on close until it is complete.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes stale temporary files of earlier runs in the folder of
  // `finalPath`, then creates a new temporary file there; it takes the
  // permissions of an older file at `finalPath`, else the usual ones.
  bool CreateBeside(const std::string& finalPath, std::string& error);
  bool Write(const void* data, size_t size, std::string& error);
  bool Seek(uint64_t offset, std::string& error);
  // Reads exactly `size` bytes at `offset` back from the file, from any
  // thread, without moving the write position (POSIX; on Windows the reads
  // of one handle take turns); false with `error` set otherwise.
  bool ReadAt(uint64_t offset, void* data, size_t size, std::string& error) const;
  // Flushes to disk and takes the name `finalPath` in one step, replacing an
  // older file.  False (with `error`) when that failed: the older file is
  // untouched.  Once the name is taken the folder is flushed too, so the new
  // name survives a power cut; when that flush fails the call still returns
  // true but sets `folderError` (empty otherwise).
  bool CommitAs(const std::string& finalPath, std::string& error, std::string& folderError);
  // Closes and removes the temporary file.
  void Discard();
  FileId Id() const { return id_; }

 private:
  void StartWriteback(size_t adding);

  intptr_t handle_ = -1;
  std::string tempPath_;  // the temporary's name, while it has one
  bool unnamed_ = false;
  // A named temporary carries the marker at its start while it is written;
  // the true first bytes wait here until CommitAs.
  bool marked_ = false;
  std::string head_;
  uint64_t pos_ = 0;  // the write position
  uint64_t end_ = 0;  // the end of what was written
  FileId id_;
  uint64_t unwritten_ = 0;
};

// The hidden name a temporary file beside `archiveName` (a file name, no
// folder) takes: "." + archiveName + "." + eight hex digits + ".tmp".
std::string TemporaryName(const std::string& archiveName, uint32_t tag);
// Whether `name` (a file name) is such a temporary of `archiveName` or of any
// ".zip" archive, so that a later run may remove it once its writer is gone.
bool IsTemporaryName(const std::string& name, const std::string& archiveName);

// Times for telling whether a file may have changed since a moment, in
// nanoseconds since 1970.  LatestChange: the latest of the modification and
// status-change times of `path` itself and, for a link, of what it leads to
// (the status-change time moves with every write, rename, link or mode
// change, and no one can set it back; Windows: its change time).
// WritingStarted: when the file at `path` began to be written: its birth
// time where the file system keeps one (a temporary file is created before
// the run that fills it reads a source), else its modification time.  Both
// false with `error` set when the file cannot be examined.
bool LatestChange(const std::string& path, int64_t& nanoseconds, std::string& error);
bool WritingStarted(const std::string& path, int64_t& nanoseconds, std::string& error);

// Sets a file's modification time (seconds since 1970); false on failure.
bool SetModificationTime(const std::string& path, int64_t mtime);

// How many CPUs this process may run on (its affinity), at least 1.
unsigned UsableCpuCount();

// Local broken-down time of `mtime`, for DOS dates: the wall-clock time of
// the system's time zone at that moment (summer time as it was then), as the
// system's file manager shows it.
struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime ToLocalTime(int64_t mtime);
// The reverse: seconds since 1970 of a local wall-clock time.
int64_t FromLocalTime(const LocalTime& local);

// Calls of this layer that tests can make fail.
enum class Call {
  kCreateUnnamed,  // the unnamed temporary file
  kCreateNamed,    // the named temporary file
  kWrite,          // a write to the temporary file
  kFlush,          // flushing the temporary file to disk
  kLink,           // giving the unnamed temporary file a name
  kRename,         // the temporary taking the archive's name
  kFlushFolder,    // flushing the archive's folder after the rename
  kList,           // opening a folder for listing
  kListRead,       // reading a folder's next entries
  kOpen,           // opening a source file or an older archive
  kRead,           // reading it
};

// A test's hold on this layer.  `fail` returns the error number (errno) a
// call on `path` fails with, or 0 to let it run; `read` supplies the bytes
// of a read instead of the file (returns the count, or -1 to read the file).
// Either may be empty.
struct Seam {
  std::function<int(Call call, const std::string& path)> fail;
  std::function<int64_t(const std::string& path, uint64_t offset, void* buffer, size_t size)> read;
};

// Installs `seam` for every later call of this layer, from any thread; null
// removes it.  Install and remove it only while no run is going.
void SetSeam(const Seam* seam);
// The error number a test asked `call` on `path` to fail with, or 0.
int InjectedFailure(Call call, const std::string& path);
// Bytes a test supplies for a read, or -1.
int64_t InjectedRead(const std::string& path, uint64_t offset, void* buffer, size_t size);

}  // namespace zp::os
