/*
 * POSIX versions of the file helpers: each wraps one or two system calls and turns any failure
 * into a plain result such as false, ".", "/" or a default clock, never an error.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include "file_helpers.h"
#include "listing.h"
#include "path_text.h"

namespace fs {

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

void DeleteFiles(const std::string& path) {
  struct stat st {};
  // lstat examines a link itself, so a link to a folder is unlinked like a file; a path that
  // cannot be examined is left alone.
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
  unlink(path.c_str());
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return !path.empty() && FileAttributes(path, attributes) && (attributes & kAttrFolder) != 0;
}

std::string ApplicationFolder() {
  std::string buffer(PATH_MAX, '\0');
  // readlink adds no terminator; the byte count n it returns is the only measure of the path's
  // length.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return ".";
  buffer.resize(static_cast<size_t>(n));
  size_t cut = buffer.find_last_of('/');
  if (cut == std::string::npos) return ".";
  // A program in the root, such as "/prog", gives "/" rather than empty text.
  return cut == 0 ? std::string("/") : buffer.substr(0, cut);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  // The password database is asked only when HOME is unset or empty.
  if (struct passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string DefaultOutputFolder() { return EnsureFinalSeparator(HomeFolder()); }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::string NameAsStored(const std::string& path) { return path; }

WallClock LocalWallClock(int64_t when) {
  time_t t = static_cast<time_t>(when);
  struct tm local {};
  WallClock clock;
  // When the conversion fails, the caller gets the default 1970-01-01 00:00:00 with offset 0.
  if (localtime_r(&t, &local) == nullptr) return clock;
  clock = WallClock{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec,         static_cast<int>(local.tm_gmtoff / 60)};
  return clock;
}

}  // namespace fs
