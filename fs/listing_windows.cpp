// Windows side of the listing primitive: attributes as the file system keeps
// them; junctions and other reparse points carry the link bit.
#include <windows.h>

#include "folder_entries.h"
#include "listing.h"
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

bool ReadFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(pathrules::Wide(folder + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                              nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    std::string name = pathrules::Narrow(found.cFileName);
    uint32_t attributes = (name == "." || name == "..") ? kAttrFolder : FromWindows(found.dwFileAttributes);
    entries.push_back(FolderEntry{std::move(name), attributes});
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return true;
}

bool FileAttributes(const std::string& path, uint32_t& attributes) {
  DWORD attrs = GetFileAttributesW(pathrules::Wide(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return false;
  attributes = FromWindows(attrs);
  return true;
}

}  // namespace fs
