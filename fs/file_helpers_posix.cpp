#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "file_helpers.h"
#include "listing.h"

namespace fs {

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

void DeleteFiles(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
  unlink(path.c_str());
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return !path.empty() && FileAttributes(path, attributes) && (attributes & kAttrFolder) != 0;
}

std::string ApplicationFolder() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return ".";
  buffer.resize(static_cast<size_t>(n));
  size_t cut = buffer.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? std::string("/") : buffer.substr(0, cut);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  if (struct passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  return buffer.c_str();
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::string ToNativeSeparators(const std::string& path) { return path; }

bool NamesIgnoreCase() { return false; }

}  // namespace fs
