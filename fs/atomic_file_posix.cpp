#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "atomic_file.h"
#include "pathrules.h"

namespace fs {
namespace {

constexpr int kNameAttempts = 100;
constexpr const char* kTemporarySuffix = ".tmp";
constexpr size_t kTagDigits = 8;

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

std::string NameOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// ".NAME." + eight hex digits + ".tmp": hidden, and beside the file it becomes.
std::string TemporaryName(const std::string& name) {
  static thread_local std::mt19937 random(std::random_device{}() ^ static_cast<uint32_t>(getpid()));
  char digits[kTagDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
  return "." + name + "." + digits + kTemporarySuffix;
}

bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const size_t suffix = std::strlen(kTemporarySuffix);
  if (candidate.size() != prefix.size() + kTagDigits + suffix || candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate.compare(candidate.size() - suffix, suffix, kTemporarySuffix) != 0)
    return false;
  return std::all_of(candidate.begin() + static_cast<ptrdiff_t>(prefix.size()),
                     candidate.end() - static_cast<ptrdiff_t>(suffix),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Whether a test asked `call` to fail; if so errno says how.
bool Failed(AtomicFileCall call) {
  int err = InjectedAtomicFileFailure(call);
  if (err == 0) return false;
  errno = err;
  return true;
}

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    if (Failed(AtomicFileCall::kWrite)) return false;
    ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether an unnamed file can be given a name through /proc (linkat through
// /proc/self/fd needs no privilege; AT_EMPTY_PATH would).
bool CanNameUnnamedFiles() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  // What a killed writer of this file left is removed first; only files
  // that carry our marker and whose writer is gone.
  pathrules::RemoveStaleTemporaries(folder, [&](const std::string& n) { return IsTemporaryOf(n, name); });

  // Created like any file the user makes (mode 0666 less the umask).
  int fd = -1;
  bool unnamed = false;
  std::string temporary;
  if (CanNameUnnamedFiles()) {
    fd = Failed(AtomicFileCall::kCreateUnnamed) ? -1 : open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // A file system without unnamed files refuses them in one of these ways;
    // any other failure (no folder, no permission) is the answer.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = std::strerror(errno);
      return false;
    }
    unnamed = fd >= 0;
  }
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    std::string candidate = Join(folder, TemporaryName(name));
    fd = Failed(AtomicFileCall::kCreateNamed) ? -1
                                               : open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = std::strerror(errno);
      return false;
    }
    // The lock says the writer lives; the marker says the file is ours.  A
    // writer removing stale files may have taken the name between the open
    // and the lock; then start over under another name.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, candidate)) {
      close(fd);
      fd = -1;
      continue;
    }
    temporary = candidate;
  }
  if (fd < 0) {
    error = "no free temporary name";
    return false;
  }

  // A named file holds the marker where its first bytes go until the rest
  // is on disk.
  const size_t head = unnamed ? 0 : std::min(content.size(), pathrules::kTemporaryMarkerSize);
  bool ok = unnamed || WriteAllAt(fd, pathrules::kTemporaryMarker, pathrules::kTemporaryMarkerSize, 0);
  ok = ok && WriteAllAt(fd, content.data() + head, content.size() - head, static_cast<off_t>(head));
  ok = ok && !Failed(AtomicFileCall::kFlush) && fsync(fd) == 0;
  if (ok && !unnamed) {
    ok = WriteAllAt(fd, content.data(), head, 0) &&
         (content.size() >= pathrules::kTemporaryMarkerSize || ftruncate(fd, static_cast<off_t>(content.size())) == 0) &&
         !Failed(AtomicFileCall::kFlush) && fsync(fd) == 0;
  }
  if (ok && unnamed) {
    // The complete file gets a hidden name for the moment before the rename.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; temporary.empty(); ++attempt) {
      std::string candidate = Join(folder, TemporaryName(name));
      if (!Failed(AtomicFileCall::kLink) &&
          linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary = candidate;
        break;
      }
      if (errno != EEXIST || attempt + 1 >= kNameAttempts) {
        ok = false;
        break;
      }
    }
  }
  ok = ok && !Failed(AtomicFileCall::kRename) && rename(temporary.c_str(), path.c_str()) == 0;
  int saved = errno;
  if (!ok) {
    // Removed while its lock still keeps other writers away from the name.
    if (!temporary.empty()) unlink(temporary.c_str());
    close(fd);
    error = std::strerror(saved);
    return false;
  }
  close(fd);
  // The rename itself survives a power cut only once the folder is flushed.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace fs
