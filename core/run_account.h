// A run's account: one outcome per listed folder, drawn on by the window's
// closing message, the CLI's summary line and its report.  Nothing here is
// parsed from message texts; the engine reports its figures directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

enum class FolderStatus {
  kMade,              // the archive is complete
  kMadeWithWarnings,  // complete, but files or folders were left out (named in `leftOut`)
  kRenamed,           // made under a " (2)"-style name so as not to overwrite another folder's archive
  kUnchanged,         // the archive already held exactly these entries and was left as it was
  kFailed,            // no archive was written; an older one is left as it was
  kStopped,           // the user stopped the run before or during this folder
};

// The status as the report spells it: "made", "made-with-warnings", "renamed",
// "unchanged", "failed", "stopped".
const char* StatusName(FolderStatus status);

struct LeftOutFile {
  std::string path;
  std::string reason;
};

// A file or folder a rule of the run left out; not a warning.
struct LeftOutByRule {
  std::string path;
  std::string rule;  // "hidden", "link to a folder" or "excluded"
};

// The choices a folder's archive was made with (never the password: only
// whether there was one).
struct FolderChoices {
  int level = -1;            // 0 (store) to 12; -1 the engine's default (6)
  unsigned threads = 0;      // 0: every CPU the process may use
  bool includeHidden = false;
  std::vector<std::string> excludes;
  bool encrypted = false;    // AES-256
  std::string namePattern = "{name}";
};

struct FolderOutcome {
  std::string folder;       // as the list holds it
  std::string archivePath;  // where its archive goes (after any renaming)
  FolderStatus status = FolderStatus::kFailed;
  bool renamed = false;     // the archive path carries a " (n)" suffix; also true when left out files set the status
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t bytesRead = 0;
  uint64_t bytesWritten = 0;
  double seconds = 0;
  std::vector<LeftOutFile> leftOut;
  uint64_t leftOutCount = 0;      // of `leftOut`, the files and folders the archive is without
  uint64_t changedWhileRead = 0;  // of `leftOut`, files archived as read while they changed size
  std::vector<LeftOutByRule> leftOutByRule;  // in the order the engine met them
  std::string error;        // why it failed: the engine's error lines, or the reason it was not run
  // The engine's warning and error lines for this folder (its line per
  // entry left out), as the user is shown them.
  std::string warnings;
  int32_t engineResult = 0; // the engine's result code (0 when it was not run)
  // Its archiving began; false for a folder a stop kept the run from
  // reaching.
  bool begun = false;
  FolderChoices choices;
};

struct RunAccount {
  std::string started;       // ISO-8601 local time with offset
  std::string outputFolder;  // taken once, when the run starts
  std::vector<FolderOutcome> folders;
  bool stopped = false;
  // The run did not reach the folders: the list was empty, or the output
  // folder does not exist.
  bool noFolders = false;
  bool outputMissing = false;
  bool outputCreated = false;  // the run created the missing output folder
  double seconds = 0;        // the whole run
};

// The account in sums, for summary lines and closing messages.
struct RunTotals {
  uint64_t made = 0;              // complete archives: made, renamed or with files left out
  uint64_t madeWithWarnings = 0;
  uint64_t renamed = 0;           // archives under a " (n)" name, whatever their status
  uint64_t unchanged = 0;
  uint64_t failed = 0;
  uint64_t stopped = 0;
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t bytesRead = 0;
  uint64_t bytesWritten = 0;
};

RunTotals Totals(const RunAccount& account);

// True when every folder's archive is complete with nothing left out, or was
// already up to date, and the run was not stopped.
bool EveryFolderMade(const RunAccount& account);

// Entries the run's rules left out, in every folder, by rule.
struct LeftOutByRuleCounts {
  uint64_t hidden = 0;
  uint64_t folderLinks = 0;
  uint64_t excluded = 0;
};
LeftOutByRuleCounts CountLeftOutByRule(const RunAccount& account);
// Those counts as the closing message and the CLI's summary say them:
// "12 hidden files left out, 3 excluded, 1 link to a folder not followed";
// empty when the rules left nothing out.
std::string LeftOutByRuleText(const LeftOutByRuleCounts& counts);

// Whether a folder made with warnings lacks files (left out), or holds
// files as they were read while they changed size.  A folder of an engine
// that reports no figures counts as lacking files.
bool HasFilesLeftOut(const FolderOutcome& outcome);
bool HasFilesChangedWhileRead(const FolderOutcome& outcome);

// The line the closing message and the CLI add for a renamed archive:
// "/b/docs was archived as docs (2).zip: an earlier folder in the list has
// an archive of the same name."  Names are escaped as in every message line.
std::string RenamedLine(const FolderOutcome& outcome);

}  // namespace core
