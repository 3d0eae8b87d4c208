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
  return "failed";
}

RunTotals Totals(const RunAccount& account) {
  RunTotals t;
  for (const FolderOutcome& f : account.folders) {
    switch (f.status) {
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
    if (f.renamed && f.status != FolderStatus::kFailed && f.status != FolderStatus::kStopped) ++t.renamed;
    t.files += f.files;
    t.folders += f.folders;
    t.bytesRead += f.bytesRead;
    t.bytesWritten += f.bytesWritten;
  }
  return t;
}

bool EveryFolderMade(const RunAccount& account) {
  if (account.stopped || account.noFolders || account.outputMissing) return false;
  for (const FolderOutcome& f : account.folders)
    if (f.status != FolderStatus::kMade && f.status != FolderStatus::kRenamed && f.status != FolderStatus::kUnchanged)
      return false;
  return true;
}

std::string RenamedLine(const FolderOutcome& outcome) {
  // A line of a message: names escaped, so that none breaks it or forges another.
  return pathrules::EscapeForDisplay(outcome.folder) + " was archived as " +
         pathrules::EscapeForDisplay(fs::LastPathPart(outcome.archivePath)) +
         ": an earlier folder in the list has an archive of the same name.";
}

}  // namespace core
