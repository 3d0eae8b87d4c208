// The directory-listing primitive: the entries of one folder that match a
// name pattern and an attribute mask, one name per call, then empty text.
//
// Each FolderListing has its own enumeration state, so a listing started
// while another one yields does not disturb it.  Names come sorted by their
// bytes, so walks and archives come out the same on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fs {

// Attribute bits, as the mask and FileAttributes use them.
enum Attribute : uint32_t {
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrFolder = 16,
  kAttrLink = 1024,  // a symbolic link or junction (other reparse points are ordinary entries)
};

class FolderListing {
 public:
  // `searchPath` is a folder path followed by a name pattern ('*' and '?',
  // matched by pathrules::WildcardMatch, letter case counting as the
  // system's file names count it), or a folder path ending in the separator
  // for every entry.  `mask` holds
  // kAttrFolder, kAttrHidden and kAttrSystem to admit such entries; ordinary
  // entries are always admitted, and with kAttrFolder "." and ".." too.
  // Returns the first name, or empty text (also when the folder cannot be
  // listed).
  std::string Start(const std::string& searchPath, uint32_t mask);
  // The next name, or empty text at the end.
  std::string Next();

 private:
  std::vector<std::string> names_;
  size_t next_ = 0;
};

// The attributes of `path` (kAttrFolder follows links; kAttrLink says the
// name itself is one).  False when they cannot be read.
bool FileAttributes(const std::string& path, uint32_t& attributes);

}  // namespace fs
