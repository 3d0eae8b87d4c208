// POSIX side of the listing primitive: hidden means a name starting with
// '.', there are no system entries, and the folder bit comes from the
// listing's entry type or from lstat.
#include <dirent.h>
#include <sys/stat.h>

#include "folder_entries.h"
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

bool ReadFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries) {
  const std::string path = folder.empty() ? std::string("./") : folder;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  while (struct dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    uint32_t attributes = AttributesOf(path, name, e->d_type);
    entries.push_back(FolderEntry{std::move(name), attributes});
  }
  closedir(dir);
  return true;
}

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
