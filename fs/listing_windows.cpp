// Windows side of the listing primitive: attributes as the file system keeps
// them; symbolic links and junctions carry the link bit, other reparse points
// (cloud placeholders and the like) are ordinary entries.
#include <windows.h>

#include "folder_entries.h"
#include "listing.h"
#include "reparse_windows.h"
#include "wide_text_windows.h"

namespace fs {
namespace {

uint32_t FromWindows(DWORD attrs, uint32_t reparseTag) {
  uint32_t out = 0;
  if (attrs & FILE_ATTRIBUTE_HIDDEN) out |= kAttrHidden;
  if (attrs & FILE_ATTRIBUTE_SYSTEM) out |= kAttrSystem;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) out |= kAttrFolder;
  if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) && pathrules::IsLinkReparseTag(reparseTag)) out |= kAttrLink;
  return out;
}

}  // namespace

bool ReadFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(pathrules::WidePath(folder + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                              nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    std::string name = pathrules::Narrow(found.cFileName);
    uint32_t attributes = (name == "." || name == "..") ? kAttrFolder : FromWindows(found.dwFileAttributes, found.dwReserved0);
    entries.push_back(FolderEntry{std::move(name), attributes});
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return true;
}

bool FileAttributes(const std::string& path, uint32_t& attributes) {
  DWORD attrs = GetFileAttributesW(pathrules::WidePath(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return false;
  attributes = FromWindows(attrs, (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? pathrules::ReparseTagOf(path) : 0);
  return true;
}

}  // namespace fs
