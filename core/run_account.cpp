/*
 * Reduces a run's account to report words, totals, a yes-or-no verdict, counts by rule and message
 * lines. Each function reads only the account or outcome it is given and keeps no state, so it can
 * be called in any order and more than once.
 */
#include "run_account.h"

#include "fs/path_text.h"
#include "pathrules.h"

namespace core {

const char* StatusName(FolderStatus status) {
  switch (status) {
    case FolderStatus::kMade:
      return "made";
    case FolderStatus::kMadeWithWarnings:
      return "made-with-warnings";
    case FolderStatus::kRenamed:
      return "renamed";
    case FolderStatus::kUnchanged:
      return "unchanged";
    case FolderStatus::kFailed:
      return "failed";
    case FolderStatus::kStopped:
      return "stopped";
  }
  // Reached only by a value outside the enumeration; it is reported as a failure.
  return "failed";
}

RunTotals Totals(const RunAccount& account) {
  RunTotals t;
  for (const FolderOutcome& f : account.folders) {
    switch (f.status) {
      // A renamed archive is complete, so it counts as made; one made with warnings counts in both
      // `made` and `madeWithWarnings`.
      case FolderStatus::kMade:
      case FolderStatus::kRenamed:
        ++t.made;
        break;
      case FolderStatus::kMadeWithWarnings:
        ++t.made;
        ++t.madeWithWarnings;
        break;
      case FolderStatus::kUnchanged:
        ++t.unchanged;
        break;
      case FolderStatus::kFailed:
        ++t.failed;
        break;
      case FolderStatus::kStopped:
        ++t.stopped;
        break;
    }
    // The rename flag adds to `renamed` whatever the status, except for folders that failed or
    // were stopped, since those produced no archive.
    if (f.renamed && f.status != FolderStatus::kFailed && f.status != FolderStatus::kStopped) ++t.renamed;
    t.files += f.files;
    t.folders += f.folders;
    t.bytesRead += f.bytesRead;
    t.bytesWritten += f.bytesWritten;
  }
  return t;
}

bool EveryFolderMade(const RunAccount& account) {
  // Any of the three run-wide flags means the folders were not all archived, whatever the outcomes
  // say.
  if (account.stopped || account.noFolders || account.outputMissing) return false;
  for (const FolderOutcome& f : account.folders)
    if (f.status != FolderStatus::kMade && f.status != FolderStatus::kRenamed && f.status != FolderStatus::kUnchanged)
      return false;
  return true;
}

LeftOutByRuleCounts CountLeftOutByRule(const RunAccount& account) {
  LeftOutByRuleCounts counts;
  for (const FolderOutcome& f : account.folders) {
    for (const LeftOutByRule& l : f.leftOutByRule) {
      if (l.rule == "hidden") ++counts.hidden;
      else if (l.rule == "link to a folder") ++counts.folderLinks;
      else ++counts.excluded;
    }
  }
  return counts;
}

std::string LeftOutByRuleText(const LeftOutByRuleCounts& counts) {
  std::string text;
  auto add = [&text](uint64_t n, const std::string& one, const std::string& many) {
    // Zero counts are skipped and 1 takes the singular: hidden 12, excluded 3, folder links 1
    // gives "12 hidden files left out, 3 excluded, 1 link to a folder not followed".
    if (n > 0) text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  add(counts.hidden, "hidden file left out", "hidden files left out");
  add(counts.excluded, "excluded", "excluded");
  add(counts.folderLinks, "link to a folder not followed", "links to folders not followed");
  return text;
}

bool HasFilesLeftOut(const FolderOutcome& outcome) {
  if (outcome.status != FolderStatus::kMadeWithWarnings) return false;
  // Both counts zero means the engine reported no figures, which counts as lacking files; a
  // nonzero change count with nothing left out gives false.
  return outcome.leftOutCount > 0 || outcome.changedWhileRead == 0;
}

bool HasFilesChangedWhileRead(const FolderOutcome& outcome) {
  return outcome.status == FolderStatus::kMadeWithWarnings && outcome.changedWhileRead > 0;
}

std::string RenamedLine(const FolderOutcome& outcome) {
  // A line of a message: names escaped, so that none breaks it or forges another.
  return pathrules::EscapeForDisplay(outcome.folder) + " was archived as " +
         pathrules::EscapeForDisplay(fs::LastPathPart(outcome.archivePath)) +
         ": an earlier folder in the list has an archive of the same name.";
}

}  // namespace core
