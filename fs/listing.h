// The directory-listing primitive: the entries of one folder that match a
// name pattern and an attribute mask, one name per call, then empty text.
//
// Each FolderListing has its own enumeration state, so a listing started
// while another one yields does not disturb it.  Names come sorted by their
// bytes, so walks and archives come out the same on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fs {

// Attribute bits, as the mask and FileAttributes use them.
enum Attribute : uint32_t {
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrFolder = 16,
  kAttrLink = 1024,  // a symbolic link or junction (other reparse points are ordinary entries)
  // Set by a listing on an entry whose attributes could not be read (it was
  // gone, or not allowed): whether it is a folder is not known.
  kAttrUnknown = 1u << 20,
};

// How a folder listing ended.  A folder that is not there or not allowed is
// a case callers name and go on from; any other failure (an I/O error, no
// memory, no free handle) means the listing may have lost entries, and a
// caller that must not lose any stops.  The engine sorts its listings the
// same way.
enum class ListResult { kListed, kMissing, kDenied, kFailed };

// The result a failed call with the system error `error` gives.
ListResult ListResultOf(int error);

class FolderListing {
 public:
  // `searchPath` is a folder path followed by a name pattern ('*' and '?',
  // matched by pathrules::WildcardMatch, letter case counting as the
  // system's file names count it), or a folder path ending in the separator
  // for every entry.  `mask` holds
  // kAttrFolder, kAttrHidden and kAttrSystem to admit such entries; ordinary
  // entries are always admitted, and with kAttrFolder "." and ".." too.
  // Returns the first name, or empty text (also when the folder cannot be
  // listed: Result then says why).
  std::string Start(const std::string& searchPath, uint32_t mask);
  // The next name, or empty text at the end.
  std::string Next();
  // The attributes of the name Next or Start gave last.
  uint32_t Attributes() const { return next_ > 0 ? attributes_[next_ - 1] : 0; }
  // How the latest Start ended, and the system's reason when it failed.
  ListResult Result() const { return result_; }
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::string> names_;
  std::vector<uint32_t> attributes_;
  size_t next_ = 0;
  ListResult result_ = ListResult::kListed;
  std::string error_;
};

// The attributes of `path` (kAttrFolder follows links; kAttrLink says the
// name itself is one).  False when they cannot be read.
bool FileAttributes(const std::string& path, uint32_t& attributes);

// Calls of the listing that tests can make fail.
enum class ListingCall {
  kOpenFolder,      // opening a folder for listing (opendir)
  kReadFolder,      // reading the next entries of a folder (readdir, getdents64)
  kReadAttributes,  // reading one entry's attributes (lstat)
};

// A test's hold on the listing.  `fail` returns the error number (errno) a
// call on `path` fails with, or 0 to let it run.  With `noEntryTypes` the
// listing acts as on a file system whose listings carry no entry types, so
// every entry's attributes are read with a call of their own.
struct ListingSeam {
  std::function<int(ListingCall call, const std::string& path)> fail;
  bool noEntryTypes = false;
};

// Installs `seam` for every later listing; null removes it.  Install and
// remove it only while nothing is listed.
void SetListingSeam(const ListingSeam* seam);
const ListingSeam* CurrentListingSeam();

}  // namespace fs
