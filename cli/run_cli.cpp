// orlanvey-cli: the headless front end.  It builds the folder list from its
// arguments and runs the very same batch run as the window, with the
// terminal answering for the window's services.
#include "run_cli.h"

#include <filesystem>
#include <unordered_set>

#include <fstream>
#include <iostream>

#include "arguments.h"
#include "fs/utf8_path.h"
#include "core/archiving.h"
#include "core/code_module.h"
#include "core/folder_list.h"
#include "core/run_report.h"
#include "fs/atomic_file.h"
#include "fs/file_helpers.h"
#include "fs/program_folders.h"
#include "fs/utf8_path.h"
#include "job_file.h"
#include "pathrules.h"
#include "progress_line.h"
#include "summary.h"
#include "terminal.h"
#include "terminal_services.h"
#include "written_paths.h"

namespace cli {
namespace {

constexpr const char* kProgram = "orlanvey-cli: ";
constexpr const char* kOutputMissing = "The folder does not exist.";

// A name as the terminal shows it: one line, no control characters.
std::string Shown(const std::string& name) { return pathrules::EscapeForDisplay(name); }

int Usage(const std::string& problem) {
  WriteStandardError(std::string(kProgram) + Shown(problem) + "\nTry 'orlanvey-cli --help'.\n");
  return kExitUsage;
}

// Why the output folder cannot take the archives, or "" when it can: the
// window's words when it is not there, the system's reason when it cannot
// be looked at (an I/O error is not a missing folder).
std::string OutputFolderProblem(const std::string& folder) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  stdfs::file_status status = stdfs::status(fs::PathFromUtf8(folder), ec);
  if (stdfs::is_directory(status)) return "";
  if (status.type() == stdfs::file_type::not_found || ec == std::errc::no_such_file_or_directory ||
      ec == std::errc::not_a_directory)
    return kOutputMissing;
  if (ec) return "the folder cannot be read: " + ec.message();
  return "not a folder";
}

// The folder list in argument order; the same folder is listed once.
// Returns false when an entry could not be listed (named on standard error).
bool BuildFolderList(const CliOptions& options, std::vector<std::string>& folders) {
  bool complete = true;
  std::unordered_set<std::string> listed;  // --subfolders-of may list tens of thousands
  auto add = [&](const std::string& folder) {
    if (listed.insert(folder).second) folders.push_back(folder);
  };
  for (const ListEntry& entry : options.entries) {
    switch (entry.kind) {
      case ListEntry::Kind::kFolder:
        if (core::IsRefusedAsOneFolder(entry.path)) {
          WriteStandardError(std::string(kProgram) + Shown(entry.path) +
                             " is the root of the file system; it is not listed\n");
          break;
        }
        add(core::OneFolderItem(entry.path));
        break;
      case ListEntry::Kind::kSubfoldersOf:
        if (!fs::IsFolder(entry.path)) {
          WriteStandardError(std::string(kProgram) + Shown(entry.path) +
                             ": the folder does not exist; no subfolders listed\n");
          complete = false;
          break;
        }
        for (const std::string& item : core::SubfolderItems(entry.path)) add(item);
        break;
      case ListEntry::Kind::kSamples:
        for (const std::string& item : core::SampleFolders(fs::DataFolder(fs::ApplicationFolder()))) add(item);
        break;
    }
  }
  return complete;
}

int SaveJob(const CliOptions& options) {
  std::string text;
  std::string error;
  if (!JobFileText(options, text, error) || !fs::WriteFileAtomically(options.saveJob, text, error)) {
    WriteStandardError(std::string(kProgram) + "cannot write the job file " + Shown(options.saveJob) + ": " + error +
                       "\n");
    return kExitFolderFailed;
  }
  if (!options.quiet) WriteStandardError(std::string(kProgram) + "job saved to " + Shown(options.saveJob) + "\n");
  return kExitOk;
}

// Writes the report when one was asked for; a phrase for the summary line
// when it could not be written.
std::string WriteReportIfAsked(const CliOptions& options, const core::RunAccount& account,
                               const std::string& runError) {
  if (options.report.empty()) return "";
  std::string error;
  if (core::WriteReport(options.report, account, runError, error)) return "";
  WriteStandardError(std::string(kProgram) + "cannot write the report " + Shown(options.report) + ": " + error + "\n");
  return "the report could not be written";
}

// A missing output folder is created with its parents, and the run says so.
bool CreateOutput(const CliOptions& options) {
  std::string error;
  if (!fs::CreateFolders(options.output, error)) {
    WriteStandardError(std::string(kProgram) + "cannot create the output folder " + Shown(options.output) + ": " +
                       Shown(error) + "\n");
    return false;
  }
  if (!options.quiet)
    WriteStandardError(std::string(kProgram) + "created the output folder " + Shown(options.output) + "\n");
  return true;
}

// The password, from where the options say: the first line of a file or of
// standard input, or typed on the terminal unseen.  False with the reason
// when there is none.
bool ReadPassword(const CliOptions& options, std::string& password, std::string& error) {
  using From = CliOptions::PasswordFrom;
  std::string text;
  if (options.passwordFrom == From::kPrompt) {
    if (!ReadHiddenLine("Password: ", password, error)) return false;
    std::string again;
    if (!ReadHiddenLine("Password again: ", again, error)) return false;
    bool same = again == password;
    core::WipeText(again);
    if (!same) return error = "the two passwords differ", false;
  } else {
    if (options.passwordFrom == From::kFile) {
      std::ifstream in(fs::PathFromUtf8(options.passwordFile), std::ios::binary);
      if (!in) return error = "the password file " + options.passwordFile + " cannot be read", false;
      std::getline(in, password);
    } else {
      std::getline(std::cin, password);
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
  }
  if (password.empty()) return error = "the password is empty", false;
  return true;
}

int MissingOutput(const CliOptions& options, const std::string& problem) {
  WriteStandardError(std::string(kProgram) + Shown(options.output) + ": " + problem + "\n");
  core::RunAccount account;
  account.outputFolder = options.output;
  account.outputMissing = true;
  WriteReportIfAsked(options, account,
                     problem == kOutputMissing ? std::string("the output folder does not exist: ") + options.output
                                               : "the output folder " + options.output + ": " + problem);
  return kExitUsage;
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
  CliOptions options;
  std::string problem;
  std::string error;
  switch (ParseArguments(args, options, problem)) {
    case ParseResult::kHelp:
      return WriteStandardOutput(kUsage, error) ? kExitOk : kExitFolderFailed;
    case ParseResult::kVersion:
      return WriteStandardOutput(std::string("orlanvey-cli ") + ORLANVEY_VERSION + "\n", error) ? kExitOk
                                                                                                : kExitFolderFailed;
    case ParseResult::kUsageError:
      return Usage(problem);
    case ParseResult::kRun:
      break;
  }
  // A report or job file replaces only what may be replaced, and that is
  // known before anything is archived.
  const bool savingJob = !options.saveJob.empty();
  const std::string& written = savingJob ? options.saveJob : options.report;
  if (!written.empty()) {
    std::string why = WhyNotWritable(written, options);
    if (!why.empty())
      return Usage(std::string(savingJob ? "--save-job " : "--report ") + written + ": " + why +
                   "; nothing was written");
  }
  if (savingJob) return SaveJob(options);

  std::vector<std::string> folders;
  bool listComplete = BuildFolderList(options, folders);
  if (folders.empty()) return Usage("no folders to archive");
  std::string outputProblem = OutputFolderProblem(options.output);
  if (outputProblem == kOutputMissing) {
    if (options.dryRun) {
      WriteStandardError(std::string(kProgram) + "the output folder " + Shown(options.output) +
                         " does not exist; a run would create it\n");
      outputProblem.clear();
    } else if (CreateOutput(options)) {
      outputProblem.clear();
    }
  }
  if (!outputProblem.empty()) return MissingOutput(options, outputProblem);

  InstallStopSignals();
  bool showProgress = options.forceProgress || (!options.quiet && fs::StandardErrorIsTerminal());
  ProgressLine progress(showProgress, TerminalColumns());
  TerminalServices services(folders, options.output, options, progress);
  core::RunOptions run;
  run.includeHidden = options.includeHidden;
  run.excludes = options.excludes;
  run.engineFlags =
      (options.noVerify ? core::kEngineNoVerify : 0u) | (options.skipUnchanged ? core::kEngineSkipUnchanged : 0u) |
      (options.checkUnchanged ? core::kEngineCheckUnchanged : 0u);
  if (options.verbose) run.onEngineMessage = [&](const std::string& message) { services.EngineMessage(message); };
  run.onFolderStart = [&](int64_t position, int64_t count, const std::string& folder) {
    services.FolderStarted(position, count, folder);
  };
  run.onFolderDone = [&](const core::FolderOutcome& outcome) {
    services.FolderDone(outcome);
    if (options.dryRun) services.PlannedArchive(outcome);
  };
  run.level = options.level.value_or(core::kEngineDefaultLevel);
  run.threads = options.threads.value_or(0);
  run.namePattern = options.namePattern.value_or(core::kDefaultNamePattern);
  run.dryRun = options.dryRun;
  // The password lives only in the run's options, and is wiped when the
  // run ends however it ends.
  struct Wiper {
    std::string& text;
    ~Wiper() { core::WipeText(text); }
  } wiper{run.password};
  if (options.passwordFrom != CliOptions::PasswordFrom::kNone && !options.dryRun) {
    std::string why;
    if (!ReadPassword(options, run.password, why)) return Usage("no password: " + why);
  }
  progress.StartRun(folders, ProgressLine::Clock::now());
  core::RunAccount account = core::RunBatch(services, run);
  progress.Clear();

  std::vector<std::string> problems;
  if (!services.StandardOutputError().empty()) problems.push_back("standard output could not be written");
  if (!listComplete) problems.push_back("a folder to take subfolders of does not exist");
  // A dry run writes nothing, a report neither.
  std::string reportProblem =
      options.dryRun ? "" : WriteReportIfAsked(options, account, account.outputMissing ? kOutputMissing : "");
  if (!reportProblem.empty()) problems.push_back(reportProblem);

  int stopCode = StopSignalExitCode();
  bool clean = core::EveryFolderMade(account) && problems.empty();
  if (options.dryRun && clean) {
    const core::RunTotals totals = core::Totals(account);
    if (!options.quiet)
      WriteStandardError(std::string(kProgram) + "dry run: " + std::to_string(account.folders.size()) +
                         " archives planned, " + std::to_string(totals.files + totals.folders) + " entries, " +
                         std::to_string(totals.bytesRead) + " bytes; nothing was written\n");
  } else if (!options.quiet || !clean) {
    WriteStandardError(SummaryLine(account, options.report, problems, stopCode));
  }
  if (account.stopped && stopCode != 0) return stopCode;
  if (account.outputMissing) return kExitUsage;
  return clean ? kExitOk : kExitFolderFailed;
}

}  // namespace cli
