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

std::string FoldCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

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
  EngineRun run;
  run.flags = options.engineFlags;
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
  p.Step(134, [&] { Need(zipFiles).AddFile(folder + sep + "*.*"); });
  p.Step(136, [&] { subfolders = std::make_unique<std::vector<std::string>>(); });
  p.Step(138, [&] { fs::CollectSubfolders(folder + sep, Need(subfolders)); });
  p.ForLoop(
      160, 164, [&] { return static_cast<int64_t>(Need(subfolders).size()); },
      [&](int64_t k) {
        p.Step(162, [&] { Need(zipFiles).AddFile(Need(subfolders).at(static_cast<size_t>(k - 1)) + "*.*"); });
        return !fs::StopRequested();
      });
  p.Step(166, [&] { subfolders.reset(); });
  if (p.Test(168, [&] {
        if (fs::StopRequested()) return false;
        result = Need(zipFiles).MakeZipFile(&run);
        engineRan = true;
        return result != 0;
      })) {
    // A run stopped by closing the window shows nothing more.
    if (!fs::StopRequested()) {
      p.Step(170, [&] {
        shown = ShownText(Need(zipFiles).GetLastMessage());
        services.ShowMessage(shown);
      });
    }
  }
  if (result == ZP_OK || result == ZP_WARN_SKIPPED) {
    if (zipFiles && fs::FileExists(zipFiles->ZipFileName())) services.ArchiveMade(zipFiles->ZipFileName());
  }
  p.Step(172, [&] { zipFiles.reset(); });

  FolderOutcome outcome;
  outcome.folder = folder;
  outcome.archivePath = archiveName;
  outcome.renamed = renamed;
  outcome.engineResult = result;
  outcome.status = StatusOf(result, engineRan, fs::StopRequested(), run, renamed);
  outcome.files = run.files;
  outcome.folders = run.folders;
  outcome.bytesRead = run.bytesRead;
  outcome.bytesWritten = run.bytesWritten;
  outcome.leftOut = std::move(run.leftOut);
  if (outcome.status == FolderStatus::kMadeWithWarnings) outcome.warnings = shown;
  if (outcome.status == FolderStatus::kFailed)
    outcome.error = engineRan ? shown : "the archive was not made: an error was reported at line " +
                                            std::to_string(p.CurrentLine());
  outcome.seconds = SecondsSince(start);
  return outcome;
}

FolderOutcome NotRun(const PlannedFolder& planned, FolderStatus status) {
  FolderOutcome outcome;
  outcome.folder = planned.folder;
  outcome.archivePath = planned.archivePath;
  outcome.renamed = planned.renamed;
  outcome.status = status;
  return outcome;
}

}  // namespace

std::string ArchivePathFor(const std::string& outputFolder, const std::string& lastPart) {
  // A folder text without a final separator still names that folder, so the
  // archive goes inside it rather than beside it under a joined name.
  std::string folder = fs::ToNativeSeparators(outputFolder);
  std::string prefix = folder.empty() ? folder : fs::EnsureFinalSeparator(folder);
  return prefix + lastPart + kArchiveSuffix;
}

std::vector<PlannedFolder> PlanArchives(const std::vector<std::string>& folders, const std::string& outputFolder) {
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
    std::string base = ArchivePathFor(outputFolder, fs::SplitAtSeparator(folder).back());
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
          return fs::IsFolder(output);
        })) {
      account.outputFolder = output;
      // Every archive path is known before the first is written, so no
      // folder's archive overwrites another's.
      p.Step(106, [&] {
        std::vector<std::string> folders;
        int64_t n = services.FolderCount();
        for (int64_t i = 1; i <= n; ++i) folders.push_back(services.FolderAt(i));
        plan = PlanArchives(folders, output);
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
        if (!plan[k].repeat) account.folders.push_back(NotRun(plan[k], FolderStatus::kStopped));
      // A run stopped by closing the window ends without "Done.".
      if (!fs::StopRequested()) {
        p.Step(124, [&] { services.ShowDone(DoneMessage(account), account); });
        p.Step(126, [&] { services.SetProgress(0); });
      }
    } else {
      account.outputMissing = true;
      p.Step(128, [&] { services.ShowMessage("The folder does not exist."); });
    }
  } else {
    account.noFolders = true;
    p.Step(130, [&] { services.ShowMessage("No folders added."); });
  }
  p.Step(132, [&] { services.SetPointer(kPointerDefault); });
  account.stopped = fs::StopRequested();
  account.seconds = SecondsSince(start);
  return account;
}

}  // namespace core
