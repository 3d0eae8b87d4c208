// The batch run ("Start Zipping") and per-folder archiving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run_account.h"
#include "window_services.h"

namespace core {

// What a front end may ask of a run besides the list and the output folder.
struct RunOptions {
  uint32_t engineFlags = 0;  // EngineRunFlag bits: no verify, skip unchanged
  // Hidden (and system) files and folders go into the archives too; by
  // default they are left out, counted and named as left out by rule.
  bool includeHidden = false;
  // Exclude patterns (see pathrules/exclude_rules.h): what they match is left
  // out by rule, and a folder they match is not descended.
  std::vector<std::string> excludes;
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
