/*
 * Splits a search path into folder and pattern, reads every entry through ReadFolderEntries, then
 * filters by pattern and mask and sorts here. Names and attributes are kept in parallel vectors
 * that Next walks by index. The seam pointer is process-wide state that the system-specific
 * listing code reads to inject failures.
 */
#include "listing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <numeric>

#include "folder_entries.h"
#include "path_text.h"
#include "system_names.h"
#include "pathrules.h"

namespace fs {
namespace {

std::atomic<const ListingSeam*> g_seam{nullptr};

}  // namespace

// Missing and denied are separated from everything else, so callers can go on past them and stop
// on any other error.
ListResult ListResultOf(int error) {
  switch (error) {
    case 0:
      return ListResult::kListed;
    case ENOENT:
    case ENOTDIR:
      return ListResult::kMissing;
    case EACCES:
    case EPERM:
      return ListResult::kDenied;
    default:
      return ListResult::kFailed;
  }
}

void SetListingSeam(const ListingSeam* seam) { g_seam.store(seam); }
const ListingSeam* CurrentListingSeam() { return g_seam.load(std::memory_order_relaxed); }

std::string FolderListing::Start(const std::string& searchPath, uint32_t mask) {
  // Everything from an earlier Start is dropped, so a reused object never yields stale names.
  names_.clear();
  attributes_.clear();
  next_ = 0;
  error_.clear();
  const std::string path = ToNativeSeparators(searchPath);
  const size_t cut = path.find_last_of(kNativeSeparator);
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
  if (pattern.empty()) pattern = "*";
  // The pattern is matched here, not by the system, so that it means the
  // same everywhere: Windows' own matching also matches the short 8.3 forms
  // of long names.
  std::vector<FolderEntry> entries;
  result_ = ReadFolderEntries(folder, entries, error_);
  // On failure names_ stays empty, so Next also returns empty text.
  if (result_ != ListResult::kListed) return std::string();
  const auto letterCase = NamesIgnoreCase() ? pathrules::LetterCase::kIgnored : pathrules::LetterCase::kExact;
  std::vector<FolderEntry> admitted;
  for (FolderEntry& e : entries) {
    if (!pathrules::WildcardMatch(pattern, e.name, letterCase)) continue;
    // An entry is dropped if it has any of these bits that the mask lacks: with mask kAttrFolder
    // alone, a hidden folder is dropped.
    if ((e.attributes & kAttrFolder) && !(mask & kAttrFolder)) continue;
    if ((e.attributes & kAttrHidden) && !(mask & kAttrHidden)) continue;
    if ((e.attributes & kAttrSystem) && !(mask & kAttrSystem)) continue;
    admitted.push_back(std::move(e));
  }
  // std::string compares bytes, so "Zeta" sorts before "alpha".
  std::sort(admitted.begin(), admitted.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (FolderEntry& e : admitted) {
    names_.push_back(std::move(e.name));
    attributes_.push_back(e.attributes);
  }
  // Next moves next_ past the first name, so Attributes then describes it.
  return Next();
}

std::string FolderListing::Next() { return next_ < names_.size() ? names_[next_++] : std::string(); }

}  // namespace fs
