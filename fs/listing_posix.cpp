// POSIX side of the listing primitive: hidden means a name starting with
// '.', there are no system entries, and the folder bit comes from the
// listing's entry type or from lstat.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "folder_entries.h"
#include "listing.h"
#include "pathrules.h"

namespace fs {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The error number a test asked `call` on `path` to fail with, or 0.
int Injected(ListingCall call, const std::string& path) {
  const ListingSeam* seam = CurrentListingSeam();
  return seam != nullptr && seam->fail ? seam->fail(call, path) : 0;
}

bool EntryTypesTrusted() {
  const ListingSeam* seam = CurrentListingSeam();
  return seam == nullptr || !seam->noEntryTypes;
}

// lstat, retried when a signal cut it short.
int LinkStat(const std::string& path, struct stat& st) {
  for (;;) {
    int err = Injected(ListingCall::kReadAttributes, path);
    if (err == 0 && lstat(path.c_str(), &st) == 0) return 0;
    if (err == 0) err = errno;
    if (err != EINTR) return err;
  }
}

// Opens a folder for listing without changing its access time where the
// system lets this process (the folder's owner) do so; retried when a signal
// cut the call short.
DIR* OpenFolder(const std::string& path, int& error) {
  for (;;) {
    error = Injected(ListingCall::kOpenFolder, path);
    if (error == 0) {
      const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
      int fd = open(path.c_str(), flags | O_NOATIME);
      if (fd < 0 && errno == EPERM) fd = open(path.c_str(), flags);
      if (fd >= 0) {
        if (DIR* dir = fdopendir(fd)) return dir;
        error = errno;
        close(fd);
      } else {
        error = errno;
      }
    }
    if (error != EINTR) return nullptr;
  }
}

// The attributes of one listed entry; false with `error` when they cannot be
// read.  A link counts as an ordinary entry here; the walker never follows
// it.  The entry's type from the listing saves a system call per entry where
// the file system provides it.
bool AttributesOf(const std::string& folder, const std::string& name, unsigned char type, uint32_t& attrs,
                  int& error) {
  error = 0;
  if (name == "." || name == "..") return attrs = kAttrFolder, true;
  attrs = 0;
  if (pathrules::IsDotHidden(name)) attrs |= kAttrHidden;
  if (!EntryTypesTrusted()) type = DT_UNKNOWN;
  if (type == DT_DIR) return attrs |= kAttrFolder, true;
  if (type == DT_LNK) return attrs |= kAttrLink, true;
  if (type != DT_UNKNOWN) return true;
  struct stat st {};
  if ((error = LinkStat(folder + name, st)) != 0) return false;
  if (S_ISDIR(st.st_mode)) attrs |= kAttrFolder;
  if (S_ISLNK(st.st_mode)) attrs |= kAttrLink;
  return true;
}

}  // namespace

ListResult ReadFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries, std::string& error) {
  entries.clear();
  const std::string path = folder.empty() ? std::string("./") : folder;
  int err = 0;
  DIR* dir = OpenFolder(path, err);
  if (dir == nullptr) {
    error = Reason(err);
    return ListResultOf(err);
  }
  ListResult result = ListResult::kListed;
  for (;;) {
    err = Injected(ListingCall::kReadFolder, path);
    if (err == EINTR) continue;  // as a signal that cut the read short: read again
    struct dirent* e = nullptr;
    if (err == 0) {
      errno = 0;
      e = readdir(dir);
      err = e == nullptr ? errno : 0;
      if (err == EINTR) continue;
    }
    if (err != 0) {
      // A listing cut short has lost entries: unless the folder went away
      // or was closed to us meanwhile, its content is not known.
      error = Reason(err);
      result = ListResultOf(err);
      break;
    }
    if (e == nullptr) break;
    std::string name = e->d_name;
    uint32_t attributes = 0;
    int attrError = 0;
    if (!AttributesOf(path, name, e->d_type, attributes, attrError)) {
      ListResult entryResult = ListResultOf(attrError);
      if (entryResult == ListResult::kFailed) {
        error = "cannot read the attributes of " + path + name + ": " + Reason(attrError);
        result = ListResult::kFailed;
        break;
      }
      // Gone since it was listed, or not allowed to look at it: what it is
      // is not known, and whoever uses the listing names it.
      attributes |= kAttrUnknown;
    }
    entries.push_back(FolderEntry{std::move(name), attributes});
  }
  closedir(dir);
  if (result != ListResult::kListed) entries.clear();
  return result;
}

bool FileAttributes(const std::string& path, uint32_t& attributes) {
  struct stat link {};
  if (LinkStat(path, link) != 0) return false;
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
