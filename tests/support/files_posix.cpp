// File-system fixtures on POSIX systems: links, permission bits, sparse files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace testing_support {

std::string FileSystemRoot() { return "/"; }

bool NamesIgnoreLetterCase() { return false; }

std::string WhyNoLinks() { return std::string(); }
std::string WhyNoPosixModes() { return std::string(); }

std::string WhyNoPosixErrorTexts() { return std::string(); }

// PathOf reads the target as UTF-8; create_symlink makes the link whether or not the target
// exists.
void MakeLink(const std::string& target, const stdfs::path& link) { stdfs::create_symlink(PathOf(target), link); }

// A link to a name that does not exist, so the entry is listed but opening it fails.
UnreadableFile::UnreadableFile(const stdfs::path& path) { stdfs::create_symlink("nowhere", path); }
UnreadableFile::~UnreadableFile() = default;

void SetMode(const stdfs::path& path, uint32_t mode) { chmod(path.c_str(), static_cast<mode_t>(mode)); }

uint32_t ModeOf(const stdfs::path& path) {
  struct stat st {};
  // A failed stat gives 0, which has no file-type bits, so IsFolderMode rejects it.
  return stat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_mode) : 0;
}

// Names with a leading dot are hidden here, so there is no attribute to set.
void MakeHidden(const stdfs::path&) {}

bool MakeLargeFile(const stdfs::path& path, uint64_t size, const std::string& tail) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // Extending with ftruncate leaves a hole, so only the tail takes space; the tail is written to
  // end exactly at size, which therefore must be at least the tail's length.
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0 &&
            pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())) ==
                static_cast<ssize_t>(tail.size());
  close(fd);
  return ok;
}

}  // namespace testing_support
