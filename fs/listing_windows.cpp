// Windows side of the listing primitive: attributes as the file system keeps
// them; junctions and other reparse points carry the link bit.
#include <windows.h>

#include <algorithm>

#include "listing.h"
#include "pathrules.h"
#include "wide_text_windows.h"

namespace fs {
namespace {

uint32_t FromWindows(DWORD attrs) {
  uint32_t out = 0;
  if (attrs & FILE_ATTRIBUTE_HIDDEN) out |= kAttrHidden;
  if (attrs & FILE_ATTRIBUTE_SYSTEM) out |= kAttrSystem;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) out |= kAttrFolder;
  if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) out |= kAttrLink;
  return out;
}

}  // namespace

std::string FolderListing::Start(const std::string& searchPath, uint32_t mask) {
  names_.clear();
  next_ = 0;
  // The folder is listed whole and the pattern matched here, by the same
  // rule as on every system: the system's own matching would also match the
  // short 8.3 forms of long names.
  size_t cut = searchPath.find_last_of("\\/");
  std::string folder = cut == std::string::npos ? std::string() : searchPath.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? searchPath : searchPath.substr(cut + 1);
  if (pattern.empty()) pattern = "*";
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(pathrules::Wide(folder + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                              nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  do {
    std::string name = pathrules::Narrow(found.cFileName);
    if (!pathrules::WildcardMatch(pattern, name, pathrules::LetterCase::kIgnored)) continue;
    uint32_t attrs = (name == "." || name == "..") ? kAttrFolder : FromWindows(found.dwFileAttributes);
    if ((attrs & kAttrFolder) && !(mask & kAttrFolder)) continue;
    if ((attrs & kAttrHidden) && !(mask & kAttrHidden)) continue;
    if ((attrs & kAttrSystem) && !(mask & kAttrSystem)) continue;
    names_.push_back(name);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  std::sort(names_.begin(), names_.end());
  return Next();
}

std::string FolderListing::Next() { return next_ < names_.size() ? names_[next_++] : std::string(); }

bool FileAttributes(const std::string& path, uint32_t& attributes) {
  DWORD attrs = GetFileAttributesW(pathrules::Wide(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return false;
  attributes = FromWindows(attrs);
  return true;
}

}  // namespace fs
