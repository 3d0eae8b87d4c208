// POSIX side of the engine's OS layer.
#include "os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace zp::os {
namespace {

std::string Reason(int err) { return std::strerror(err); }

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

}  // namespace

char Separator() { return '/'; }
bool IsSeparator(char c) { return c == '/'; }
bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
size_t RootLength(const std::string& path) { return IsAbsolute(path) ? 1 : 0; }
bool CaseSensitiveNames() { return true; }

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.c_str());
}

bool Stat(const std::string& path, FileInfo& info, std::string& error) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) {
    error = Reason(errno);
    return false;
  }
  info = FileInfo{};
  info.isLink = S_ISLNK(link.st_mode);
  struct stat st = link;
  if (info.isLink && stat(path.c_str(), &st) != 0) {
    error = "dangling link (" + Reason(errno) + ")";
    return false;
  }
  info.isFolder = S_ISDIR(st.st_mode);
  info.isFile = S_ISREG(st.st_mode);
  std::string name = NameOf(path);
  info.hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
  info.size = info.isFile ? static_cast<uint64_t>(st.st_size) : 0;
  info.mtime = st.st_mtime;
  info.unixMode = st.st_mode;
  info.dosAttributes = info.isFolder ? 0x10 : 0;
  if (info.isFile && (st.st_mode & 0222) == 0) info.dosAttributes |= 0x01;  // read-only
  info.id = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
  return true;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    error = Reason(errno);
    return false;
  }
  names.clear();
  errno = 0;
  while (struct dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  int err = errno;
  closedir(dir);
  if (err != 0) {
    error = Reason(err);
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path, std::string& error) {
  Close();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  handle_ = fd;
  return true;
}

int64_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t size, std::string& error) {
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

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::CreateBeside(const std::string& finalPath, std::string& error) {
  std::random_device seed;
  std::mt19937_64 random(seed() ^ (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(time(nullptr)));
  std::string folder = FolderOf(finalPath);
  std::string prefix = (folder == "/" ? "/" : folder + "/") + "." + NameOf(finalPath) + ".";
  struct stat older {};
  bool hasOlder = stat(finalPath.c_str(), &older) == 0 && S_ISREG(older.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08llx.tmp", static_cast<unsigned long long>(random() & 0xffffffffULL));
    std::string candidate = prefix + suffix;
    int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = Reason(errno);
      return false;
    }
    if (hasOlder) fchmod(fd, older.st_mode & 07777);
    struct stat st {};
    fstat(fd, &st);
    handle_ = fd;
    tempPath_ = candidate;
    id_ = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
    return true;
  }
  error = "no free temporary name";
  return false;
}

bool OutputFile::Write(const void* data, size_t size, std::string& error) {
  // At most 1 MiB a call: Linux spends several times the system time per
  // byte on larger writes (1 GiB from a 4 MiB buffer: 4 MiB writes 1.1 to
  // 4.4 s, 1 MiB writes 0.25 s).
  constexpr size_t kMaxWrite = 1u << 20;
  StartWriteback(size);
  const char* in = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(static_cast<int>(handle_), in, size < kMaxWrite ? size : kMaxWrite);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(errno);
      return false;
    }
    in += n;
    size -= static_cast<size_t>(n);
  }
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
  return true;
}

bool OutputFile::ReadAt(uint64_t offset, void* data, size_t size, std::string& error) const {
  auto* out = static_cast<char*>(data);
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

bool OutputFile::CommitAs(const std::string& finalPath, std::string& error) {
  int fd = static_cast<int>(handle_);
  if (fsync(fd) != 0) {
    error = Reason(errno);
    return false;
  }
  handle_ = -1;
  if (close(fd) != 0) {
    error = Reason(errno);
    return false;
  }
  if (rename(tempPath_.c_str(), finalPath.c_str()) != 0) {
    error = Reason(errno);
    return false;
  }
  tempPath_.clear();
  int dirFd = open(FolderOf(finalPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

void OutputFile::Discard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
  tempPath_.clear();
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
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace zp::os
