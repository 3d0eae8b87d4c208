// Removing the named temporary files that a killed writer left behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "pathrules.h"

namespace pathrules {
namespace {

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool CarriesMarker(int fd) {
  char head[kTemporaryMarkerSize];
  ssize_t n;
  do {
    n = pread(fd, head, sizeof head, 0);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kTemporaryMarker, sizeof head) == 0;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& isTemporaryName) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> candidates;
  while (struct dirent* e = readdir(dir))
    if (isTemporaryName(e->d_name)) candidates.emplace_back(e->d_name);
  closedir(dir);
  for (const std::string& name : candidates) {
    std::string path = folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    // A live writer holds the lock.  The name must still be the file locked
    // and marked: a writer that just created it checks the same after
    // taking its lock, and starts over under another name if it lost it.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && CarriesMarker(fd) &&
        SameFile(fd, path))
      unlink(path.c_str());
    close(fd);
  }
}

}  // namespace pathrules
