#include "archiving.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cgzipfiles.h"
#include "code_module.h"
#include "engine/zip32.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/walker.h"
#include "fs/yield.h"
#include "pathrules.h"
#include "exclude_rules.h"
#include "step_runner.h"

namespace core {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kArchiveSuffix = ".zip";
constexpr const char* kDone = "Done.";

template <class T>
T& Need(const std::unique_ptr<T>& object) {
  if (!object) throw std::runtime_error("Object variable not set");
  return *object;
}

// The share of folders begun, the current one included.
double ProgressValue(int64_t pass, int64_t count) {
  double value = static_cast<double>(pass) / static_cast<double>(count) * 100.0;
  if (!std::isfinite(value) || value < 0.0 || value > 100.0) throw std::runtime_error("Invalid property value");
  return value;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Names compared without letter case, by Unicode's simple case folding:
// "Über.zip" and "über.zip" are one file on a volume that ignores case.
std::string FoldCase(const std::string& text) { return pathrules::FoldCase(text); }

// Two list texts name the very same folder when they match as the file
// system compares names, final separators aside.
std::string FolderKey(std::string folder) {
  while (folder.size() > 1 && folder.back() == fs::kNativeSeparator) folder.pop_back();
  return fs::NamesIgnoreCase() ? FoldCase(folder) : folder;
}

std::string LocalTimeNow() { return fs::IsoText(fs::LocalWallClock(static_cast<int64_t>(std::time(nullptr)))); }

// A stop decides the status only of a folder it kept from finishing: one
// whose engine run it cancelled, or whose engine it kept from running.
FolderStatus StatusOf(int32_t result, bool engineRan, bool stopped, const EngineRun& run, bool renamed) {
  if (!engineRan) return stopped ? FolderStatus::kStopped : FolderStatus::kFailed;
  if (result == ZP_ERR_CANCELLED) return FolderStatus::kStopped;
  if (result == ZP_OK) {
    if (run.unchanged) return FolderStatus::kUnchanged;
    return renamed ? FolderStatus::kRenamed : FolderStatus::kMade;
  }
  if (result == ZP_WARN_SKIPPED) return FolderStatus::kMadeWithWarnings;
  return FolderStatus::kFailed;
}

// What the user reads about a folder's run: the engine's warnings and
// errors, not its line per entry.
std::string ShownText(const std::string& engineText) {
  std::string shown = WarningLines(engineText);
  return shown.empty() ? engineText : shown;
}

// A folder the walk could not list has no pattern for its subfolders, so
// whatever they hold is missing from the archive.  The engine names such a
// folder when it cannot list it either; one it could list after all (it
// came back, or was opened to us meanwhile) is named here, so that nothing
// is left out without a word.
void NameUnlistedFolders(const std::vector<fs::WalkFailure>& unlisted, FolderOutcome& outcome) {
  if (outcome.status != FolderStatus::kMade && outcome.status != FolderStatus::kRenamed &&
      outcome.status != FolderStatus::kMadeWithWarnings)
    return;
  auto bare = [](std::string path) {
    while (path.size() > 1 && path.back() == fs::kNativeSeparator) path.pop_back();
    return path;
  };
  for (const fs::WalkFailure& u : unlisted) {
    const std::string path = bare(u.folder);
    bool named = false;
    for (const LeftOutFile& f : outcome.leftOut) named = named || bare(f.path) == path;
    if (named) continue;
    std::string reason = u.reason + "; what its subfolders hold is not in the archive";
    outcome.leftOut.push_back(LeftOutFile{path, reason});
    ++outcome.leftOutCount;
    outcome.warnings += "warning: " + path + ": " + reason + " (left out)\n";
    outcome.status = FolderStatus::kMadeWithWarnings;
  }
}

FolderChoices ChoicesOf(const RunOptions& options) {
  FolderChoices c;
  c.level = options.level;
  c.threads = options.threads;
  c.includeHidden = options.includeHidden;
  c.excludes = options.excludes;
  c.namePattern = options.namePattern;
  c.encrypted = !options.password.empty();
  return c;
}

// The steps of per-folder archiving under their line labels.  `archivePathAt`
// gives the archive path at line 102 from the folder's path parts.
using ArchivePathRule = std::function<std::string(const std::vector<std::string>& parts)>;
FolderOutcome ArchiveFolder(std::string folder, const ArchivePathRule& archivePathAt, bool renamed,
                            WindowServices& services, const RunOptions& options, int64_t position, int64_t count) {
  Clock::time_point start = Clock::now();
  // Windows takes '/' as a separator too; the path rules below split at the
  // native one only.
  folder = fs::NameAsStored(fs::ToNativeSeparators(folder));
  Procedure p("in Brevanta.Form1.ZipFolder ", services);
  const std::string sep(1, fs::kNativeSeparator);
  std::vector<std::string> parts;
  std::string archiveName;
  std::unique_ptr<CGZipFiles> zipFiles;
  std::unique_ptr<std::vector<std::string>> subfolders;
  int32_t result = 0;
  bool engineRan = false;
  std::string shown;
  std::string walkError;  // a subfolder listing that failed: the archive would be incomplete
  std::vector<fs::WalkFailure> unlisted;  // folders the walk was not let into, or found gone
  EngineRun run;
  run.flags = options.engineFlags | (options.dryRun ? kEngineDryRun : 0u);
  run.excludes = options.excludes;
  run.level = options.level;
  run.workers = options.threads;
  run.password = &options.password;
  run.onMessage = options.onEngineMessage;
  run.onProgress = [&](uint64_t done, uint64_t total) {
    services.FolderProgress(position, count, folder, done, total);
  };

  p.Step(100, [&] { parts = fs::SplitAtSeparator(folder); });
  p.Step(102, [&] { archiveName = archivePathAt(parts); });
  // An older archive is not deleted here: the engine replaces it only with a
  // complete new one, so a failed run never loses it.
  p.Step(108, [&] { zipFiles = std::make_unique<CGZipFiles>(); });
  p.Step(112, [&] { Need(zipFiles).SetZipFileName(archiveName); });
  p.Step(114, [&] { Need(zipFiles).SetUpdatingZip(false); });
  p.Step(116, [&] { Need(zipFiles).SetIncludeSystemFiles(options.includeHidden); });
  p.Step(134, [&] { Need(zipFiles).AddFile(folder + sep + "*.*"); });
  p.Step(136, [&] { subfolders = std::make_unique<std::vector<std::string>>(); });
  p.Step(138, [&] {
    // The walk follows the rules the engine applies, so that a folder the
    // engine leaves out is not handed to it as a pattern of its own.
    const auto letterCase = fs::NamesIgnoreCase() ? pathrules::LetterCase::kIgnored : pathrules::LetterCase::kExact;
    const pathrules::ExcludeRules excludes(options.excludes, letterCase, fs::kNativeSeparator);
    fs::WalkRules rules;
    rules.includeHidden = options.includeHidden;
    rules.excludes = &excludes;
    fs::WalkFailure failure;
    if (!fs::CollectSubfolders(folder + sep, Need(subfolders), rules, failure, &unlisted))
      walkError = "error: cannot list folder " + failure.folder + ": " + failure.reason + "; no archive was written\n";
  });
  p.ForLoop(
      160, 164, [&] { return static_cast<int64_t>(Need(subfolders).size()); },
      [&](int64_t k) {
        p.Step(162, [&] { Need(zipFiles).AddFile(Need(subfolders).at(static_cast<size_t>(k - 1)) + "*.*"); });
        return !fs::StopRequested();
      });
  p.Step(166, [&] { subfolders.reset(); });
  if (!walkError.empty() && !fs::StopRequested()) {
    // Some subfolders may be missing from the walk: an archive made now
    // would lack their files without a word, so none is made and an older
    // one stays as it was.
    shown = walkError;
    p.Step(170, [&] { services.ShowMessage(shown); });
  } else if (p.Test(168, [&] {
        if (fs::StopRequested()) return false;
        result = Need(zipFiles).MakeZipFile(&run);
        engineRan = true;
        return result != 0;
      })) {
    // A run stopped by closing the window shows nothing more.
    if (!fs::StopRequested()) {
      p.Step(170, [&] {
        shown = ShownText(Need(zipFiles).GetLastMessage());
        if (result == ZP_WARN_SKIPPED) {
          services.ShowFolderWarnings(shown);
        } else {
          services.ShowMessage(shown);
        }
      });
    }
  }
  if (!options.dryRun && (result == ZP_OK || result == ZP_WARN_SKIPPED)) {
    if (zipFiles && fs::FileExists(zipFiles->ZipFileName())) services.ArchiveMade(zipFiles->ZipFileName());
  }
  p.Step(172, [&] { zipFiles.reset(); });

  FolderOutcome outcome;
  outcome.folder = folder;
  outcome.archivePath = archiveName;
  outcome.renamed = renamed;
  outcome.engineResult = result;
  outcome.begun = true;
  outcome.status = StatusOf(result, engineRan, fs::StopRequested(), run, renamed);
  outcome.files = run.files;
  outcome.folders = run.folders;
  outcome.bytesRead = run.bytesRead;
  outcome.bytesWritten = run.bytesWritten;
  outcome.leftOut = std::move(run.leftOut);
  outcome.leftOutCount = run.leftOutCount;
  outcome.changedWhileRead = run.changedWhileRead;
  outcome.leftOutByRule = std::move(run.leftOutByRule);
  if (outcome.status == FolderStatus::kMadeWithWarnings) outcome.warnings = shown;
  if (outcome.status == FolderStatus::kFailed)
    outcome.error = engineRan || !walkError.empty()
                        ? shown
                        : "the archive was not made: an error was reported at line " + std::to_string(p.CurrentLine());
  NameUnlistedFolders(unlisted, outcome);
  outcome.choices = ChoicesOf(options);
  outcome.seconds = SecondsSince(start);
  return outcome;
}

// A missing output folder, when the run may create it and the user agrees:
// made with its parents.  False (the folder is still missing) otherwise.
bool CreateOutputIfAgreed(const std::string& output, WindowServices& services, const RunOptions& options,
                          RunAccount& account) {
  if (!options.createOutput || output.empty() || !services.ConfirmCreateFolder(output)) return false;
  std::string error;
  if (!fs::CreateFolders(output, error)) {
    services.ShowMessage("The folder " + output + " could not be created: " + error);
    return false;
  }
  account.outputCreated = true;
  services.FolderCreated(output);
  return true;
}

FolderOutcome NotRun(const PlannedFolder& planned, FolderStatus status, const RunOptions& options) {
  FolderOutcome outcome;
  outcome.folder = planned.folder;
  outcome.archivePath = planned.archivePath;
  outcome.renamed = planned.renamed;
  outcome.status = status;
  outcome.choices = ChoicesOf(options);
  return outcome;
}

}  // namespace

const char* RefusalMessage(RunRefusal why) {
  return why == RunRefusal::kNoFolders ? "No folders added." : "The folder does not exist.";
}

std::string ArchivePathFor(const std::string& outputFolder, const std::string& lastPart) {
  // A folder text without a final separator still names that folder, so the
  // archive goes inside it rather than beside it under a joined name.
  std::string folder = fs::ToNativeSeparators(outputFolder);
  std::string prefix = folder.empty() ? folder : fs::EnsureFinalSeparator(folder);
  return prefix + lastPart + kArchiveSuffix;
}

NameStamp NameStampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(time, sizeof time, "%H%M%S", &local);
  return NameStamp{date, time};
}

std::vector<PlannedFolder> PlanArchives(const std::vector<std::string>& folders, const std::string& outputFolder) {
  return PlanArchives(folders, outputFolder, kDefaultNamePattern, NameStamp{});
}

std::vector<PlannedFolder> PlanArchives(const std::vector<std::string>& folders, const std::string& outputFolder,
                                        const std::string& pattern, const NameStamp& stamp) {
  std::vector<PlannedFolder> plan;
  plan.reserve(folders.size());
  std::unordered_map<std::string, size_t> firstListing;  // folder key -> its plan position
  std::unordered_set<std::string> usedPaths;              // archive paths without letter case
  for (const std::string& listed : folders) {
    // The archive is named after the folder as the file system names it.
    const std::string folder = fs::NameAsStored(fs::ToNativeSeparators(listed));
    PlannedFolder planned;
    planned.folder = folder;
    auto [earlier, isNew] = firstListing.emplace(FolderKey(folder), plan.size());
    if (!isNew) {
      planned.repeat = true;
      planned.archivePath = plan[earlier->second].archivePath;
      planned.renamed = plan[earlier->second].renamed;
      plan.push_back(planned);
      continue;
    }
    std::string base = ArchivePathFor(outputFolder, ArchiveStem(pattern, fs::SplitAtSeparator(folder).back(), stamp));
    std::string stem = base.substr(0, base.size() - std::string(kArchiveSuffix).size());
    planned.archivePath = base;
    for (int n = 2; usedPaths.count(FoldCase(planned.archivePath)) > 0; ++n) {
      planned.archivePath = stem + " (" + std::to_string(n) + ")" + kArchiveSuffix;
      planned.renamed = true;
    }
    usedPaths.insert(FoldCase(planned.archivePath));
    plan.push_back(planned);
  }
  return plan;
}

void ZipFolder(std::string folder, WindowServices& services) {
  ArchiveFolder(
      folder,
      [&](const std::vector<std::string>& parts) {
        return ArchivePathFor(services.OutputFolder(), parts.at(parts.size() - 1));
      },
      false, services, RunOptions{}, 1, 1);
}

FolderOutcome ZipFolder(const PlannedFolder& planned, WindowServices& services, const RunOptions& options,
                        int64_t position, int64_t count) {
  return ArchiveFolder(
      planned.folder, [&](const std::vector<std::string>&) { return planned.archivePath; }, planned.renamed, services,
      options, position, count);
}

std::string DoneMessage(const RunAccount& account) {
  std::string text = kDone;
  for (const FolderOutcome& f : account.folders)
    if (f.renamed && f.status != FolderStatus::kFailed && f.status != FolderStatus::kStopped)
      text += "\n" + RenamedLine(f);
  return text;
}

RunAccount RunBatch(WindowServices& services, const RunOptions& options) {
  Clock::time_point start = Clock::now();
  RunAccount account;
  account.started = LocalTimeNow();
  const NameStamp stamp = NameStampNow();
  Procedure p("in Brevanta.Form1.PushButton2_Click ", services);
  std::string output;
  std::vector<PlannedFolder> plan;
  size_t nextUnrun = 0;
  p.Step(100, [&] { services.SetPointer(kPointerBusy); });
  if (p.Test(102, [&] { return services.FolderCount() > 0; })) {
    // The output folder is read once: edits during the run do not move
    // archives elsewhere.
    if (p.Test(104, [&] {
          output = services.OutputFolder();
          return fs::IsFolder(output) || options.dryRun || CreateOutputIfAgreed(output, services, options, account);
        })) {
      account.outputFolder = output;
      // Every archive path is known before the first is written, so no
      // folder's archive overwrites another's.
      p.Step(106, [&] {
        std::vector<std::string> folders;
        int64_t n = services.FolderCount();
        for (int64_t i = 1; i <= n; ++i) folders.push_back(services.FolderAt(i));
        plan = PlanArchives(folders, output, options.namePattern, stamp);
      });
      PlannedFolder current;
      p.ForLoop(
          106, 116, [&] { return static_cast<int64_t>(plan.size()); },
          [&](int64_t i) {
            bool stopped = false;
            p.Step(108, [&] {
              services.YieldToEvents();
              stopped = fs::StopRequested();
            });
            if (stopped) return false;
            p.Step(110, [&] { services.SetProgress(ProgressValue(i, services.FolderCount())); });
            p.Step(112, [&] { current = plan.at(static_cast<size_t>(i - 1)); });
            nextUnrun = static_cast<size_t>(i);
            if (current.repeat) return true;
            p.Step(114, [&] {
              if (options.onFolderStart) options.onFolderStart(i, static_cast<int64_t>(plan.size()), current.folder);
              account.folders.push_back(ZipFolder(current, services, options, i, static_cast<int64_t>(plan.size())));
              if (options.onFolderDone) options.onFolderDone(account.folders.back());
            });
            return true;
          });
      // Folders the run did not reach are in the account too.
      for (size_t k = nextUnrun; k < plan.size(); ++k)
        if (!plan[k].repeat) account.folders.push_back(NotRun(plan[k], FolderStatus::kStopped, options));
      // A run stopped by closing the window ends without "Done.".
      if (!fs::StopRequested()) {
        p.Step(124, [&] { services.ShowDone(DoneMessage(account), account); });
        p.Step(126, [&] { services.SetProgress(0); });
      }
    } else {
      account.outputMissing = true;
      p.Step(128, [&] { services.ShowRefusal(RunRefusal::kOutputMissing, output); });
    }
  } else {
    account.noFolders = true;
    p.Step(130, [&] { services.ShowRefusal(RunRefusal::kNoFolders, output); });
  }
  p.Step(132, [&] { services.SetPointer(kPointerDefault); });
  account.stopped = fs::StopRequested();
  account.seconds = SecondsSince(start);
  return account;
}

}  // namespace core
