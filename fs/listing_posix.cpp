// POSIX side of the listing primitive: hidden means a name starting with
// '.', there are no system entries, and the folder bit comes from stat.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "listing.h"
#include "pathrules.h"

namespace fs {
namespace {

uint32_t AttributesOf(const std::string& folder, const std::string& name, unsigned char type) {
  if (name == "." || name == "..") return kAttrFolder;
  uint32_t attrs = 0;
  if (pathrules::IsDotHidden(name)) attrs |= kAttrHidden;
  // A link counts as an ordinary entry here; the walker reads its attributes
  // and never follows it.  The entry's type from the listing saves a system
  // call per entry where the file system provides it.
  if (type == DT_DIR) return attrs | kAttrFolder;
  if (type != DT_UNKNOWN) return attrs;
  struct stat st {};
  if (lstat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) attrs |= kAttrFolder;
  return attrs;
}

}  // namespace

std::string FolderListing::Start(const std::string& searchPath, uint32_t mask) {
  names_.clear();
  next_ = 0;
  size_t cut = searchPath.find_last_of('/');
  std::string folder = "./";
  std::string pattern = searchPath;
  if (cut != std::string::npos) {
    folder = searchPath.substr(0, cut + 1);
    pattern = searchPath.substr(cut + 1);
  }
  if (pattern.empty()) pattern = "*";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::string();
  while (struct dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (!pathrules::WildcardMatch(pattern, name, pathrules::LetterCase::kExact)) continue;
    uint32_t attrs = AttributesOf(folder, name, e->d_type);
    if ((attrs & kAttrFolder) && !(mask & kAttrFolder)) continue;
    if ((attrs & kAttrHidden) && !(mask & kAttrHidden)) continue;
    if ((attrs & kAttrSystem) && !(mask & kAttrSystem)) continue;
    names_.push_back(std::move(name));
  }
  closedir(dir);
  std::sort(names_.begin(), names_.end());
  return Next();
}

std::string FolderListing::Next() { return next_ < names_.size() ? names_[next_++] : std::string(); }

bool FileAttributes(const std::string& path, uint32_t& attributes) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) return false;
  attributes = 0;
  if (S_ISLNK(link.st_mode)) attributes |= kAttrLink;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) attributes |= kAttrFolder;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t cut = trimmed.find_last_of('/');
  std::string name = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
  if (pathrules::IsDotHidden(name)) attributes |= kAttrHidden;
  return true;
}

}  // namespace fs
