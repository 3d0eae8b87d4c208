#include "listing.h"

#include <algorithm>

#include "file_helpers.h"
#include "folder_entries.h"
#include "path_text.h"
#include "pathrules.h"

namespace fs {

std::string FolderListing::Start(const std::string& searchPath, uint32_t mask) {
  names_.clear();
  next_ = 0;
  const std::string path = ToNativeSeparators(searchPath);
  const size_t cut = path.find_last_of(kNativeSeparator);
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
  if (pattern.empty()) pattern = "*";
  // The pattern is matched here, not by the system, so that it means the
  // same everywhere: Windows' own matching also matches the short 8.3 forms
  // of long names.
  std::vector<FolderEntry> entries;
  if (!ReadFolderEntries(folder, entries)) return std::string();
  const auto letterCase = NamesIgnoreCase() ? pathrules::LetterCase::kIgnored : pathrules::LetterCase::kExact;
  for (FolderEntry& e : entries) {
    if (!pathrules::WildcardMatch(pattern, e.name, letterCase)) continue;
    if ((e.attributes & kAttrFolder) && !(mask & kAttrFolder)) continue;
    if ((e.attributes & kAttrHidden) && !(mask & kAttrHidden)) continue;
    if ((e.attributes & kAttrSystem) && !(mask & kAttrSystem)) continue;
    names_.push_back(std::move(e.name));
  }
  std::sort(names_.begin(), names_.end());
  return Next();
}

std::string FolderListing::Next() { return next_ < names_.size() ? names_[next_++] : std::string(); }

}  // namespace fs
