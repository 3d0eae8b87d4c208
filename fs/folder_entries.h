// The one call the listing primitive needs from each system: every entry of
// one folder with its attributes.  listing_posix.cpp and listing_windows.cpp
// implement it; the pattern, the mask and the order are applied in
// listing.cpp, the same on every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing.h"

namespace fs {

struct FolderEntry {
  std::string name;
  uint32_t attributes = 0;  // Attribute bits; "." and ".." are folders
};

// Every entry of `folder` (a folder path ending in the native separator, or
// empty text for the current folder), "." and ".." among them where the
// system lists them.
// Anything but kListed leaves `entries` empty, with the system's reason in
// `error`.
ListResult ReadFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries, std::string& error);

}  // namespace fs
