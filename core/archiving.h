// The batch run ("Start Zipping") and per-folder archiving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "code_module.h"
#include "run_account.h"
#include "window_services.h"

namespace core {

// The archive name pattern a run gets when it asks for none: the folder's
// last path part.
constexpr const char* kDefaultNamePattern = "{name}";

// What a front end may ask of a run besides the list and the output folder.
// The defaults make the archives every run made before these choices existed.
struct RunOptions {
  uint32_t engineFlags = 0;  // EngineRunFlag bits: no verify, skip unchanged
  // Hidden (and system) files and folders go into the archives too; by
  // default they are left out, counted and named as left out by rule.
  bool includeHidden = false;
  // Exclude patterns (see pathrules/exclude_rules.h): what they match is left
  // out by rule, and a folder they match is not descended.
  std::vector<std::string> excludes;
  int level = kEngineDefaultLevel;  // 0 (store) to 12; the default is the engine's (6)
  unsigned threads = 0;             // compression threads; 0: every CPU the process may use
  // The archive's name less ".zip": {name} the folder's last path part,
  // {date} the run's local date (YYYY-MM-DD), {time} its local time (HHMMSS).
  std::string namePattern = kDefaultNamePattern;
  // A missing output folder is created (with its parents) once the window
  // services agree (ConfirmCreateFolder); otherwise the run ends with "The
  // folder does not exist." as it always did.
  bool createOutput = false;
  // Plan every folder and count what its archive would hold (the outcome's
  // files, folders and bytes read), writing nothing; a missing output
  // folder is neither refused nor created.
  bool dryRun = false;
  // Not empty: every file entry is encrypted with AES-256 (WinZip AE-2).
  // Never stored, reported or shown; the front end wipes it after the run.
  std::string password;
  // Every engine message as it arrives, entry lines included (a verbose
  // terminal shows them).
  std::function<void(const std::string& message)> onEngineMessage;
  // Told when a folder's archiving begins and ends.
  std::function<void(int64_t position, int64_t count, const std::string& folder)> onFolderStart;
  std::function<void(const FolderOutcome& outcome)> onFolderDone;
};

// One folder of the list as the batch plans it before anything is written.
struct PlannedFolder {
  std::string folder;
  std::string archivePath;
  bool renamed = false;  // the path carries a " (n)" suffix
  bool repeat = false;   // the same folder is listed earlier; it is archived once
};

// Every folder's archive path, in list order: output folder + last path part
// + ".zip"; a later folder whose path equals an earlier one's, compared
// without letter case by Unicode's simple case folding (the output may sit on
// a file system that ignores it), gets " (2)", " (3)", ... before ".zip".  The very same folder listed again
// is marked as a repeat.
std::vector<PlannedFolder> PlanArchives(const std::vector<std::string>& folders, const std::string& outputFolder);

// The moment a run's names are stamped with: its local date (YYYY-MM-DD) and
// time (HHMMSS), taken once when the run starts.
struct NameStamp {
  std::string date;
  std::string time;
};
NameStamp NameStampNow();

// PlanArchives with the archive's name made from `pattern` (RunOptions::
// namePattern); clashes are numbered on the names the pattern gives.
std::vector<PlannedFolder> PlanArchives(const std::vector<std::string>& folders, const std::string& outputFolder,
                                        const std::string& pattern, const NameStamp& stamp);

// Why a name pattern cannot be used (an unknown or unclosed {...}, a path
// separator, nothing left of the name), or empty text when it can.
std::string NamePatternProblem(const std::string& pattern);
// The archive's name less ".zip" for a folder whose last path part is
// `lastPart`.  The pattern must have no problem.
std::string ArchiveStem(const std::string& pattern, const std::string& lastPart, const NameStamp& stamp);

// Archives one folder and every subfolder at every depth into
// output folder + folder's last path part + ".zip".  Reports its own failures
// (the engine's warnings and errors, or the error report) and never throws.
void ZipFolder(std::string folder, WindowServices& services);
// The same for a planned folder, at `position` of `count`, with its outcome.
FolderOutcome ZipFolder(const PlannedFolder& planned, WindowServices& services, const RunOptions& options,
                        int64_t position, int64_t count);

// Archives every folder of the list, in list order, with the empty-list and
// output-folder checks, the progress value, the busy pointer and "Done."
// (followed by a line for each renamed archive).  The output folder is read
// once, when the run starts.  Returns the run's account: one outcome per
// folder of the list (a folder listed twice has one).
RunAccount RunBatch(WindowServices& services, const RunOptions& options = {});

// The archive path for a folder whose last path part is `lastPart`: the
// output folder text, a separator when it does not end in one, the part and
// ".zip".
std::string ArchivePathFor(const std::string& outputFolder, const std::string& lastPart);

// The closing message of a run that reached its folders: "Done.", then one
// line per renamed archive.
std::string DoneMessage(const RunAccount& account);

}  // namespace core
