// POSIX side of the engine's OS layer.
#include "os.h"
#include "pathrules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace zp::os {
namespace {

constexpr int kNameAttempts = 100;

std::string Reason(int err) { return std::strerror(err); }

// Whether a test asked `call` on `path` to fail; if so errno says how.
bool Failed(Call call, const std::string& path) {
  int err = InjectedFailure(call, path);
  if (err == 0) return false;
  errno = err;
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

char Separator() { return '/'; }
bool IsSeparator(char c) { return c == '/'; }
bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
size_t RootLength(const std::string& path) { return IsAbsolute(path) ? 1 : 0; }
bool CaseSensitiveNames() { return true; }

bool Stat(const std::string& path, FileInfo& info, std::string& error) {
  struct stat link {};
  int rc;
  // A call a signal cut short is made again.
  while ((rc = lstat(path.c_str(), &link)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    error = Reason(errno);
    return false;
  }
  info = FileInfo{};
  info.isLink = S_ISLNK(link.st_mode);
  struct stat st = link;
  while (info.isLink && (rc = stat(path.c_str(), &st)) != 0 && errno == EINTR) {
  }
  if (info.isLink && rc != 0) {
    error = "dangling link (" + Reason(errno) + ")";
    return false;
  }
  info.isFolder = S_ISDIR(st.st_mode);
  info.isFile = S_ISREG(st.st_mode);
  info.hidden = pathrules::IsDotHidden(NameOf(path));
  info.size = info.isFile ? static_cast<uint64_t>(st.st_size) : 0;
  info.mtime = st.st_mtime;
  info.unixMode = st.st_mode;
  info.dosAttributes = info.isFolder ? kDosFolder : 0;
  // A file no one may write is read-only to DOS and Windows.
  constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
  if (info.isFile && (st.st_mode & kWriteBits) == 0) info.dosAttributes |= kDosReadOnly;
  info.id = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
  return true;
}

namespace {

// Opens a folder for listing without changing its access time where this
// process may (it owns the folder); retried when a signal cut it short.
DIR* OpenFolder(const std::string& path) {
  for (;;) {
    if (!Failed(Call::kList, path)) {
      const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
      int fd = open(path.c_str(), flags | O_NOATIME);
      if (fd < 0 && errno == EPERM) fd = open(path.c_str(), flags);
      if (fd >= 0) {
        if (DIR* dir = fdopendir(fd)) return dir;
        int err = errno;
        close(fd);
        errno = err;
      }
    }
    if (errno != EINTR) return nullptr;
  }
}

}  // namespace

ListStatus ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error) {
  names.clear();
  const std::string target = folder.empty() ? "." : folder;
  DIR* dir = OpenFolder(target);
  if (dir == nullptr) {
    int err = errno;
    error = Reason(err);
    if (err == ENOENT || err == ENOTDIR) return ListStatus::kMissing;
    if (err == EACCES || err == EPERM) return ListStatus::kDenied;
    return ListStatus::kFailed;
  }
  int err = 0;
  for (;;) {
    errno = 0;
    struct dirent* e = Failed(Call::kListRead, target) ? nullptr : readdir(dir);
    if (e == nullptr) {
      err = errno;
      if (err == EINTR) continue;  // a signal cut the read short: read again
      break;
    }
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  closedir(dir);
  // A folder that went away, or was closed to us, while it was listed is
  // "not there" or "not allowed" as when it could not be opened.
  if (err == ENOENT || err == ENOTDIR || err == EACCES || err == EPERM) {
    names.clear();
    error = Reason(err);
    return err == EACCES || err == EPERM ? ListStatus::kDenied : ListStatus::kMissing;
  }
  return EndListing(names, err != 0 ? Reason(err) : std::string(), error);
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path, std::string& error) {
  Close();
  if (Failed(Call::kOpen, path)) {
    error = Reason(errno);
    return false;
  }
  // O_NONBLOCK: a FIFO put in a file's place must not block the run.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = open(path.c_str(), flags | O_NOATIME);
  // Only the file's owner (or a privileged process) may leave its access
  // time alone; anyone else reads it the ordinary way.
  if (fd < 0 && errno == EPERM) fd = open(path.c_str(), flags);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = Reason(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    close(fd);
    return false;
  }
  handle_ = fd;
  path_ = path;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

int64_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) const {
  if (Failed(Call::kRead, path_)) {
    error = Reason(errno);
    return -1;
  }
  int64_t supplied = InjectedRead(path_, offset, buffer, size);
  if (supplied >= 0) return supplied;
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = pread(static_cast<int>(handle_), out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

void InputFile::Close() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
}

namespace {

// Whether the process can name an unnamed file through /proc (linkat through
// /proc/self/fd needs no privilege; AT_EMPTY_PATH would).
bool CanNameUnnamedFiles() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

uint32_t RandomTag() {
  static thread_local std::mt19937 random(std::random_device{}() ^ static_cast<uint32_t>(getpid()) ^
                                         static_cast<uint32_t>(time(nullptr)));
  return static_cast<uint32_t>(random());
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::CreateBeside(const std::string& finalPath, std::string& error) {
  Discard();
  const std::string folder = FolderOf(finalPath);
  const std::string name = NameOf(finalPath);
  pathrules::RemoveStaleTemporaries(folder, [&](const std::string& n) { return IsTemporaryName(n, name); });
  struct stat older {};
  bool hasOlder = stat(finalPath.c_str(), &older) == 0 && S_ISREG(older.st_mode);

  int fd = -1;
  if (CanNameUnnamedFiles()) {
    fd = Failed(Call::kCreateUnnamed, folder) ? -1 : open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // A file system without unnamed files refuses them in one of these ways;
    // any other failure (no folder, no permission) is the answer.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = Reason(errno);
      return false;
    }
    unnamed_ = fd >= 0;
  }
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    std::string candidate = JoinFolder(folder, TemporaryName(name, RandomTag()));
    fd = Failed(Call::kCreateNamed, candidate) ? -1 : open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = Reason(errno);
      return false;
    }
    // The lock tells a later run that this file's writer is alive.  A run
    // removing stale files may have taken the name between the open and the
    // lock; then start over under another name.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, candidate)) {
      close(fd);
      fd = -1;
      continue;
    }
    // The marker tells a later run that the file is ours.
    if (pwrite(fd, pathrules::kTemporaryMarker, pathrules::kTemporaryMarkerSize, 0) !=
        static_cast<ssize_t>(pathrules::kTemporaryMarkerSize)) {
      error = Reason(errno);
      unlink(candidate.c_str());
      close(fd);
      return false;
    }
    tempPath_ = candidate;
    marked_ = true;
  }
  if (fd < 0) {
    error = "no free temporary name";
    return false;
  }
  if (hasOlder) fchmod(fd, older.st_mode & 07777);
  struct stat st {};
  fstat(fd, &st);
  handle_ = fd;
  id_ = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
  return true;
}

bool OutputFile::Write(const void* data, size_t size, std::string& error) {
  // At most 1 MiB a call: Linux spends several times the system time per
  // byte on larger writes (1 GiB from a 4 MiB buffer: 4 MiB writes 1.1 to
  // 4.4 s, 1 MiB writes 0.25 s).
  constexpr size_t kMaxWrite = 1u << 20;
  if (Failed(Call::kWrite, tempPath_)) {
    error = Reason(errno);
    return false;
  }
  StartWriteback(size);
  const char* in = static_cast<const char*>(data);
  constexpr uint64_t kHead = pathrules::kTemporaryMarkerSize;
  if (marked_ && pos_ < kHead) {
    // The first bytes wait aside; the marker stays on disk in their place.
    size_t inHead = static_cast<size_t>(std::min<uint64_t>(size, kHead - pos_));
    if (head_.size() < pos_ + inHead) head_.resize(static_cast<size_t>(pos_ + inHead), '\0');
    std::memcpy(&head_[static_cast<size_t>(pos_)], in, inHead);
    in += inHead;
    size -= inHead;
    pos_ += inHead;
    end_ = std::max(end_, pos_);
    // The file's own position follows, also when nothing more is written now.
    if (lseek(static_cast<int>(handle_), static_cast<off_t>(pos_), SEEK_SET) < 0) {
      error = Reason(errno);
      return false;
    }
  }
  while (size > 0) {
    ssize_t n = write(static_cast<int>(handle_), in, size < kMaxWrite ? size : kMaxWrite);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(errno);
      return false;
    }
    in += n;
    size -= static_cast<size_t>(n);
    pos_ += static_cast<uint64_t>(n);
  }
  end_ = std::max(end_, pos_);
  return true;
}

void OutputFile::StartWriteback(size_t adding) {
  // The archive is flushed to disk before it takes its name.  Starting the
  // write-back of each finished stretch while the rest is still compressed
  // leaves that final flush little to wait for.
  constexpr uint64_t kStretch = 16u << 20;
  unwritten_ += adding;
  if (unwritten_ < kStretch) return;
  off_t end = lseek(static_cast<int>(handle_), 0, SEEK_CUR);
  if (end > 0) sync_file_range(static_cast<int>(handle_), 0, end, SYNC_FILE_RANGE_WRITE);
  unwritten_ = 0;
}

bool OutputFile::Seek(uint64_t offset, std::string& error) {
  if (lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
    error = Reason(errno);
    return false;
  }
  pos_ = offset;
  return true;
}

bool OutputFile::ReadAt(uint64_t offset, void* data, size_t size, std::string& error) const {
  auto* out = static_cast<char*>(data);
  constexpr uint64_t kHead = pathrules::kTemporaryMarkerSize;
  if (marked_ && offset < kHead && size > 0) {
    // The first bytes as written, not the marker in their place on disk;
    // CommitAs reads them back from the disk once they are there.
    if (offset + size > end_) {
      error = "the file ends early";
      return false;
    }
    size_t fromHead = static_cast<size_t>(std::min<uint64_t>(size, kHead - offset));
    for (size_t i = 0; i < fromHead; ++i) {
      size_t at = static_cast<size_t>(offset) + i;
      out[i] = at < head_.size() ? head_[at] : '\0';
    }
    out += fromHead;
    offset += fromHead;
    size -= fromHead;
  }
  while (size > 0) {
    ssize_t n = pread(static_cast<int>(handle_), out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? Reason(errno) : "the file ends early";
      return false;
    }
    out += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::CommitAs(const std::string& finalPath, std::string& error, std::string& folderError) {
  folderError.clear();
  const int fd = static_cast<int>(handle_);
  const std::string folder = FolderOf(finalPath);
  if (Failed(Call::kFlush, finalPath) || fsync(fd) != 0) {
    error = Reason(errno);
    return false;
  }
  if (marked_) {
    // The true first bytes replace the marker, are read back from the disk
    // and flushed (the rest is on disk already): from here to the rename,
    // the file no longer looks like a temporary of ours to a later run.
    std::string head = head_;
    head.resize(static_cast<size_t>(std::min<uint64_t>(pathrules::kTemporaryMarkerSize, end_)), '\0');
    std::string back(head.size(), '\0');
    if (pwrite(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        (end_ < pathrules::kTemporaryMarkerSize && ftruncate(fd, static_cast<off_t>(end_)) != 0) ||
        pread(fd, back.data(), back.size(), 0) != static_cast<ssize_t>(back.size()) || fsync(fd) != 0) {
      error = Reason(errno);
      return false;
    }
    if (back != head) {
      error = "the file's first bytes read back differently";
      return false;
    }
    marked_ = false;
  }
  if (unnamed_) {
    // The complete file gets a hidden name for the moment before the rename.
    // Its lock is taken first, so that no other run removes it as stale.
    flock(fd, LOCK_EX | LOCK_NB);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; tempPath_.empty(); ++attempt) {
      std::string candidate = JoinFolder(folder, TemporaryName(NameOf(finalPath), RandomTag()));
      if (!Failed(Call::kLink, candidate) &&
          linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempPath_ = candidate;
        break;
      }
      if (errno != EEXIST || attempt + 1 >= kNameAttempts) {
        error = Reason(errno);
        return false;
      }
    }
  }
  if (Failed(Call::kRename, finalPath) || rename(tempPath_.c_str(), finalPath.c_str()) != 0) {
    error = Reason(errno);
    return false;
  }
  tempPath_.clear();
  handle_ = -1;
  close(fd);  // the data is on disk already; this only lets go of the lock
  int dirFd = Failed(Call::kFlushFolder, folder) ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || fsync(dirFd) != 0) folderError = Reason(errno);
  if (dirFd >= 0) close(dirFd);
  return true;
}

void OutputFile::Discard() {
  // An unnamed file goes with its last handle; a named one is removed first,
  // while its lock still keeps other runs away from the name.
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
  tempPath_.clear();
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  unnamed_ = false;
  marked_ = false;
  head_.clear();
  pos_ = 0;
  end_ = 0;
}

namespace {
int64_t Nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

bool LatestChange(const std::string& path, int64_t& nanoseconds, std::string& error) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    error = Reason(errno);
    return false;
  }
  nanoseconds = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
  if (!S_ISLNK(st.st_mode)) return true;
  if (stat(path.c_str(), &st) != 0) {
    error = "dangling link (" + Reason(errno) + ")";
    return false;
  }
  nanoseconds = std::max({nanoseconds, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)});
  return true;
}

bool WritingStarted(const std::string& path, int64_t& nanoseconds, std::string& error) {
  struct statx sx {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) {
    error = Reason(errno);
    return false;
  }
  const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  nanoseconds = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  return true;
}

bool SetModificationTime(const std::string& path, int64_t mtime) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(mtime);
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

unsigned UsableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

LocalTime ToLocalTime(int64_t mtime) {
  time_t t = static_cast<time_t>(mtime);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) {
    // Beyond what the calendar functions reach: far before or after any DOS date.
    return mtime < 0 ? LocalTime{1, 1, 1, 0, 0, 0} : LocalTime{9999, 12, 31, 23, 59, 59};
  }
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t FromLocalTime(const LocalTime& local) {
  struct tm tm {};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

}  // namespace zp::os
