// Which Windows reparse points are links.  The reparse-point attribute marks
// symbolic links and junctions, but also entries that are no links at all:
// cloud placeholders (OneDrive's files and folders on demand), deduplicated
// and tiered files, WIM-backed files.  Those are ordinary files and folders
// whose content the system supplies when read, so only the tag tells a link.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "wide_text_windows.h"

namespace pathrules {

// A symbolic link or a junction (mount point): the entries the walker never
// descends into and the link rule names.
inline bool IsLinkReparseTag(uint32_t tag) {
  return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// The reparse tag of the entry `path` itself (not of what it points to), or
// 0 when it has none or cannot be read.  The listing reads it without opening
// the entry, so a cloud placeholder is not fetched.
inline uint32_t ReparseTagOf(const std::string& path) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(WidePath(path).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0;
}

// Whether the entry with attributes `attributes` at `path` is a link.
inline bool IsLinkEntry(DWORD attributes, const std::string& path) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkReparseTag(ReparseTagOf(path));
}

}  // namespace pathrules
