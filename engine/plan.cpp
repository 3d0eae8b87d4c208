// Expanding names into entries.  A name is a file, a folder, or a folder with
// a wildcard pattern as its last part.  Everything matched is gathered first;
// entry names are formed at the end, once the base folder (the deepest folder
// that holds everything matched) is known, so that archiving /data/Photos
// always gives names that start with "Photos/".
#include "plan.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "entry_name.h"
#include "exclude_rules.h"
#include "pathrules.h"

namespace zp {
namespace {

std::vector<std::string> SplitParts(const std::string& path, size_t from) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = from; i < path.size(); ++i) {
    if (os::IsSeparator(path[i])) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (os::IsSeparator(folder.back())) return folder + name;
  return folder + os::Separator() + name;
}

std::string FolderPart(const std::string& path) {
  size_t root = os::RootLength(path);
  size_t cut = path.size();
  while (cut > root && !os::IsSeparator(path[cut - 1])) --cut;
  if (cut <= root) return path.substr(0, root);
  return path.substr(0, cut - 1);
}

std::string LastPart(const std::string& path) {
  size_t cut = path.size();
  while (cut > os::RootLength(path) && !os::IsSeparator(path[cut - 1])) --cut;
  return path.substr(cut);
}

pathrules::LetterCase NameLetterCase() {
  return os::CaseSensitiveNames() ? pathrules::LetterCase::kExact : pathrules::LetterCase::kIgnored;
}

std::string FoldCase(std::string text) {
  if (!os::CaseSensitiveNames())
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One thing a name matched, before its entry name is known.
struct Match {
  std::string path;    // normalized absolute path
  std::string holder;  // the folder the name was expanded in
  os::FileInfo info;
};

class Planner {
 public:
  Planner(const ArchiveRequest& request, const std::vector<os::FileId>& exclude, Reporter& reporter)
      : request_(request),
        exclude_(exclude),
        reporter_(reporter),
        excludes_(request.excludes, NameLetterCase(), os::Separator()) {
    if (!excludes_.Empty()) excludeBase_ = ExcludeBase();
  }

  bool Run(Plan& plan) {
    for (const std::string& name : request_.names) {
      if (!reporter_.Tick()) return false;
      size_t before = matches_.size();
      int skippedBefore = skipped_;
      bool listed = ExpandName(name);
      if (reporter_.Stopped()) return false;
      if (!failure_.empty()) {
        plan.failure = failure_;
        return true;
      }
      if (listed && matches_.size() == before && skipped_ == skippedBefore && !matchedSomethingExcluded_)
        reporter_.Line("warning: nothing matches " + name);
      matchedSomethingExcluded_ = false;
    }
    NameEntries(plan);
    plan.skipped = skipped_;
    plan.skippedFolders = skippedFolders_;
    return !reporter_.Stopped();
  }

 private:
  // Returns false only when the reporter asked to stop.
  bool ExpandName(const std::string& rawName) {
    std::string path = rawName;
    if (!os::IsAbsolute(path)) path = JoinPath(RootFolder(), path);
    path = NormalizePath(path);
    std::string last = LastPart(path);
    if (pathrules::HasWildcard(last)) {
      std::string folder = FolderPart(path);
      std::vector<std::string> names;
      std::string error;
      if (os::ListStatus status = os::ListFolder(folder, names, error); status != os::ListStatus::kListed) {
        ListFailed(folder, folder, status, error);
        return true;
      }
      for (const std::string& n : names) {
        if (!reporter_.Tick()) return false;
        if (!failure_.empty()) return true;
        if (pathrules::WildcardMatch(last, n, NameLetterCase())) AddPath(JoinPath(folder, n), folder, true);
      }
      return true;
    }
    os::FileInfo info;
    std::string error;
    if (!os::Stat(path, info, error)) return true;  // reported as matching nothing
    Accept(path, FolderPart(path), false, info);
    return true;
  }

  // Adds one path found in a folder listing.
  void AddPath(const std::string& path, const std::string& holder, bool fromListing) {
    os::FileInfo info;
    std::string error;
    if (!os::Stat(path, info, error)) {
      Skip(path, error);
      return;
    }
    Accept(path, holder, fromListing, info);
  }

  // Adds one matched path whose entry was read; `fromListing` says it came
  // from a folder listing, where hidden entries are left out unless asked for.
  void Accept(const std::string& path, const std::string& holder, bool fromListing, const os::FileInfo& info) {
    for (const os::FileId& id : exclude_) {
      if (id == info.id) {
        matchedSomethingExcluded_ = true;
        return;
      }
    }
    if (fromListing && !request_.systemAndHidden && (info.hidden || info.system)) {
      LeaveOut(path, LeftOutRule::kHidden, info.hidden ? "hidden" : "system");
      return;
    }
    if (const std::string* pattern = ExcludedBy(path, info.isFolder)) {
      LeaveOut(path, LeftOutRule::kExcluded, "excluded by " + *pattern);
      return;
    }
    if (info.isFolder && info.isLink) {
      LeaveOut(path, LeftOutRule::kFolderLink, "link to a folder");
      return;
    }
    if (!info.isFolder && !info.isFile) {
      Skip(path, "not a regular file");
      return;
    }
    if (!seen_.insert(FoldCase(path)).second) return;
    matches_.push_back(Match{path, holder, info});
    if (info.isFolder && request_.recurse) Descend(path, holder);
  }

  void Descend(const std::string& folder, const std::string& holder) {
    std::vector<std::string> names;
    std::string error;
    if (os::ListStatus status = os::ListFolder(folder, names, error); status != os::ListStatus::kListed) {
      ListFailed(folder, holder, status, error);
      return;
    }
    for (const std::string& n : names) {
      if (!reporter_.Tick() || !failure_.empty()) return;
      AddPath(JoinPath(folder, n), holder, true);
    }
  }

  // An entry the run's rules leave out: named, counted, never a warning, and
  // enough for its name not to be reported as matching nothing.
  void LeaveOut(const std::string& path, LeftOutRule rule, const std::string& why) {
    matchedSomethingExcluded_ = true;
    reporter_.LeftOutByRule(path, rule, why, request_.quiet);
  }

  // The deepest folder that holds the folder part of every name: exclude
  // patterns take paths relative to it (for one listed folder with a pattern
  // per subfolder, that is the listed folder).
  std::vector<std::string> ExcludeBase() const {
    std::vector<std::string> base;
    bool first = true;
    for (const std::string& name : request_.names) {
      std::string path = NormalizePath(os::IsAbsolute(name) ? name : JoinPath(RootFolder(), name));
      std::string folder = FolderPart(path);
      std::vector<std::string> parts = SplitParts(folder, os::RootLength(folder));
      parts.insert(parts.begin(), FoldCase(folder.substr(0, os::RootLength(folder))));
      if (first) {
        base = parts;
        first = false;
        continue;
      }
      size_t common = 0;
      while (common < base.size() && common < parts.size() && FoldCase(base[common]) == FoldCase(parts[common]))
        ++common;
      base.resize(common);
    }
    return base;
  }

  // The exclude pattern that leaves `path` out, or null.
  const std::string* ExcludedBy(const std::string& path, bool isFolder) const {
    if (excludes_.Empty()) return nullptr;
    std::vector<std::string> parts = SplitParts(path, os::RootLength(path));
    parts.insert(parts.begin(), FoldCase(path.substr(0, os::RootLength(path))));
    size_t from = 0;
    while (from < excludeBase_.size() && from < parts.size() && FoldCase(parts[from]) == FoldCase(excludeBase_[from]))
      ++from;
    if (from < excludeBase_.size()) from = 1;  // not below the base (another drive): from the root
    std::string relative;
    for (size_t i = from; i < parts.size(); ++i) relative += (relative.empty() ? "" : "/") + parts[i];
    return excludes_.Match(relative, isFolder);
  }

  std::string RootFolder() const {
    std::string root = request_.rootDirectory;
    if (root == "\\" || root == "/") root = std::string(1, os::Separator());
    if (root.empty()) root = pathrules::CurrentFolder();
    if (!os::IsAbsolute(root)) root = JoinPath(pathrules::CurrentFolder(), root);
    return root;
  }

  // A folder that is gone or not allowed is named and left out, and still
  // counts as a holder, so the names of everything else keep their place.
  // Any other failure may have lost entries no one would hear of: the run
  // cannot go on.
  void ListFailed(const std::string& folder, const std::string& holder, os::ListStatus status,
                  const std::string& error) {
    if (status == os::ListStatus::kFailed) {
      failure_ = "cannot list folder " + folder + ": " + error;
      return;
    }
    ++skipped_;
    ++skippedFolders_;
    holders_.push_back(holder);
    reporter_.LeftOut(folder, "cannot list folder: " + error,
                      "warning: cannot list folder " + folder + ": " + error + " (left out)");
  }

  void Skip(const std::string& path, const std::string& reason) {
    ++skipped_;
    reporter_.LeftOut(path, reason, "warning: cannot read " + path + ": " + reason + " (left out)");
  }

  // A name that no archive may hold (entry_name.h) is left out here, before
  // anything is written, and named with the reason.
  bool LeftOutForItsName(const std::string& path, const std::string& name) {
    std::string problem = EntryNameProblem(name);
    if (problem.empty()) return false;
    ++skipped_;
    std::string reason = "its name in the archive \"" + name + "\" " + problem;
    reporter_.LeftOut(path, reason, "warning: " + path + ": " + reason + " (left out)");
    return true;
  }

  void NameEntries(Plan& plan) {
    if (matches_.empty()) return;
    // The base folder is the deepest folder holding every holder; names are
    // taken relative to its parent.
    std::vector<std::string> holders = holders_;
    for (const Match& m : matches_) holders.push_back(m.holder);
    size_t rootLen = os::RootLength(holders.front());
    std::string rootText = holders.front().substr(0, rootLen);
    std::vector<std::string> base = SplitParts(holders.front(), rootLen);
    for (const std::string& holder : holders) {
      if (FoldCase(holder.substr(0, os::RootLength(holder))) != FoldCase(rootText)) {
        base.clear();  // different drives: names start below each drive
        break;
      }
      std::vector<std::string> parts = SplitParts(holder, rootLen);
      size_t common = 0;
      while (common < base.size() && common < parts.size() && FoldCase(base[common]) == FoldCase(parts[common]))
        ++common;
      base.resize(common);
    }
    size_t keep = base.empty() ? 0 : base.size() - 1;  // parts of the base's parent
    std::set<std::string> names;
    for (Match& m : matches_) {
      if (request_.ignorePaths && m.info.isFolder) continue;
      if (m.info.isFolder && request_.noFolderEntries) continue;
      std::vector<std::string> parts = SplitParts(m.path, os::RootLength(m.path));
      std::string name;
      if (request_.ignorePaths) {
        name = parts.empty() ? std::string() : parts.back();
      } else {
        for (size_t i = std::min(keep, parts.size()); i < parts.size(); ++i) {
          if (!name.empty()) name += '/';
          name += parts[i];
        }
      }
      if (name.empty()) continue;  // the file system's root itself
      if (m.info.isFolder) name += '/';
      if (LeftOutForItsName(m.path, name)) continue;
      if (!names.insert(FoldCase(name)).second) {
        ++skipped_;
        reporter_.LeftOut(m.path, "has the same name in the archive as another entry, " + name,
                          "warning: " + m.path + " has the same name in the archive as another entry, " + name +
                              " (left out)");
        continue;
      }
      plan.entries.push_back(PlannedEntry{m.path, name, m.info.isFolder, m.info});
    }
  }

  const ArchiveRequest& request_;
  const std::vector<os::FileId>& exclude_;
  Reporter& reporter_;
  std::vector<Match> matches_;
  std::vector<std::string> holders_;  // of folders left out, for the base folder
  std::set<std::string> seen_;
  std::string failure_;
  pathrules::ExcludeRules excludes_;
  std::vector<std::string> excludeBase_;  // root text, then the components
  int skipped_ = 0;
  int skippedFolders_ = 0;
  bool matchedSomethingExcluded_ = false;
};

}  // namespace

std::string NormalizePath(const std::string& path) {
  size_t rootLen = os::RootLength(path);
  std::string root = path.substr(0, rootLen);
  for (char& c : root)
    if (os::IsSeparator(c)) c = os::Separator();
  std::vector<std::string> out;
  for (const std::string& part : SplitParts(path, rootLen)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
      } else if (rootLen == 0) {
        out.push_back(part);
      }
      continue;
    }
    out.push_back(part);
  }
  std::string result = root;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) result += os::Separator();
    result += out[i];
  }
  return result;
}

bool BuildPlan(const ArchiveRequest& request, const std::vector<os::FileId>& exclude, Reporter& reporter,
               Plan& plan) {
  return Planner(request, exclude, reporter).Run(plan);
}

}  // namespace zp
