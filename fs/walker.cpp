#include "walker.h"

#include "path_text.h"
#include "yield.h"

namespace fs {
namespace {

class Walk {
 public:
  Walk(std::vector<std::string>& into, const WalkRules& rules, WalkFailure& failure,
       std::vector<WalkFailure>* unlisted, char sep)
      : into_(into), rules_(rules), failure_(failure), unlisted_(unlisted), sep_(sep) {}

  // Walks `folder`, whose path relative to the walked folder is `relative`
  // ('/' between components, empty for the walked folder itself).  False
  // when the walk must end: a failed listing, or a stop.
  bool Folder(const std::string& folder, const std::string& relative) {
    std::vector<std::pair<std::string, std::string>> level;  // path, relative path
    uint32_t mask = kAttrFolder | (rules_.includeHidden ? kAttrHidden | kAttrSystem : 0u);
    // Each folder's listing is read to its end before any subfolder is walked.
    FolderListing listing;
    std::string name = listing.Start(folder, mask);
    if (listing.Result() == ListResult::kFailed) {
      failure_ = WalkFailure{folder, listing.Error()};
      return false;
    }
    if (listing.Result() != ListResult::kListed && unlisted_ != nullptr)
      unlisted_->push_back(WalkFailure{folder, "cannot list folder: " + listing.Error()});
    if (!YieldToEvents()) return false;
    while (!name.empty()) {
      if (!YieldToEvents()) return false;
      uint32_t attributes = listing.Attributes();
      if ((attributes & kAttrUnknown) && unlisted_ != nullptr)
        unlisted_->push_back(WalkFailure{folder + name, "cannot read its attributes"});
      // Files and links are not subfolders to collect.
      if (name != "." && name != ".." && (attributes & kAttrFolder) && !(attributes & kAttrLink)) {
        std::string sub = relative.empty() ? name : relative + "/" + name;
        if (rules_.excludes == nullptr || rules_.excludes->Match(sub, true) == nullptr)
          level.emplace_back(CollapseSeparators(folder + name + sep_, sep_), sub);
      }
      name = listing.Next();
    }
    for (const auto& [sub, subRelative] : level) {
      if (!Folder(sub, subRelative)) return false;
      if (StopRequested()) return false;
    }
    for (const auto& entry : level) {
      if (!YieldToEvents()) return false;
      into_.push_back(entry.first);
    }
    return true;
  }

 private:
  std::vector<std::string>& into_;
  const WalkRules& rules_;
  WalkFailure& failure_;
  std::vector<WalkFailure>* unlisted_;
  char sep_;
};

}  // namespace

bool CollectSubfolders(std::string folder, std::vector<std::string>& into, const WalkRules& rules,
                       WalkFailure& failure, std::vector<WalkFailure>* unlisted, char sep) {
  if (sep == '\0') sep = kNativeSeparator;
  failure = WalkFailure{};
  Walk(into, rules, failure, unlisted, sep).Folder(folder, "");
  return failure.folder.empty();
}

void CollectSubfolders(std::string folder, std::vector<std::string>& into, char sep) {
  WalkFailure ignored;
  CollectSubfolders(std::move(folder), into, WalkRules{}, ignored, nullptr, sep);
}

}  // namespace fs
