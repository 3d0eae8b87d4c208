#include "terminal_services.h"

#include "core/code_module.h"
#include "core/text_lines.h"
#include "pathrules.h"
#include "terminal.h"

namespace cli {
namespace {

constexpr const char* kProgram = "orlanvey-cli: ";

// Every line of `text`, each starting with `prefix` and ending in a break.
std::string Prefixed(const std::string& text, const std::string& prefix) {
  std::string out;
  for (const std::string& line : core::LinesOf(text)) out += prefix + core::WithoutBreak(line) + "\n";
  return out;
}

}  // namespace

TerminalServices::TerminalServices(std::vector<std::string> folders, std::string output, const CliOptions& options,
                                   ProgressLine& progress)
    : folders_(std::move(folders)),
      output_(std::move(output)),
      quiet_(options.quiet),
      nullSeparated_(options.nullSeparated),
      progress_(progress) {}

void TerminalServices::Say(const std::string& text) {
  progress_.Clear();
  WriteStandardError(text);
}

void TerminalServices::ShowMessage(const std::string& text) {
  // A folder's message waits for its outcome: a failure is always shown,
  // warnings only when not quiet.
  if (inFolder_) {
    pending_ += text;
    if (!pending_.empty() && pending_.back() != '\n') pending_ += '\n';
    return;
  }
  if (quiet_) return;
  Say(text.empty() || text.back() != '\n' ? text + "\n" : text);
}

void TerminalServices::ShowErrorReport(const std::string& text) {
  std::string shown = text;
  for (char& c : shown)
    if (c == '\r') c = '\n';
  size_t cut;
  while ((cut = shown.find("\n\n\n")) != std::string::npos) shown.erase(cut, 1);
  std::string prefix =
      inFolder_ ? std::string(kProgram) + pathrules::EscapeForDisplay(folder_) + ": " : std::string(kProgram);
  Say(prefix + "Application Error: " + shown + "\n");
}

void TerminalServices::FolderProgress(int64_t, int64_t, const std::string&, uint64_t bytesDone, uint64_t bytesTotal) {
  progress_.Update(bytesDone, bytesTotal, ProgressLine::Clock::now());
}

void TerminalServices::ArchiveMade(const std::string& path) {
  if (!stdoutError_.empty()) return;
  progress_.Clear();
  std::string error;
  // One path a line, escaped so that a name holding a line break stays one
  // line; with --null the exact bytes, ended by NUL, which no name holds.
  std::string line = nullSeparated_ ? path + '\0' : pathrules::EscapeForDisplay(path) + "\n";
  if (!WriteStandardOutput(line, error)) {
    stdoutError_ = error;
    Say(std::string(kProgram) + "cannot write to standard output: " + error + "\n");
  }
}

void TerminalServices::FolderStarted(int64_t position, int64_t count, const std::string& folder) {
  inFolder_ = true;
  folder_ = folder;
  pending_.clear();
  progress_.Start(position, count, folder, ProgressLine::Clock::now());
}

void TerminalServices::FolderDone(const core::FolderOutcome& outcome) {
  inFolder_ = false;
  bool show = outcome.status == core::FolderStatus::kFailed || !quiet_;
  if (show && !pending_.empty())
    Say(Prefixed(pending_, std::string(kProgram) + pathrules::EscapeForDisplay(outcome.folder) + ": "));
  pending_.clear();
}

void TerminalServices::PlannedArchive(const core::FolderOutcome& outcome) {
  if (!stdoutError_.empty() || outcome.status == core::FolderStatus::kFailed ||
      outcome.status == core::FolderStatus::kStopped)
    return;
  progress_.Clear();
  const uint64_t entries = outcome.files + outcome.folders;
  // The path escaped as every name printed (a tab or line break in it can
  // neither add a column nor forge a line); with --null its exact bytes,
  // the line ended by NUL.
  std::string line = (nullSeparated_ ? outcome.archivePath : pathrules::EscapeForDisplay(outcome.archivePath)) + "\t" +
                     std::to_string(entries) + (entries == 1 ? " entry" : " entries") + "\t" +
                     std::to_string(outcome.bytesRead) + (outcome.bytesRead == 1 ? " byte" : " bytes") +
                     (nullSeparated_ ? '\0' : '\n');
  std::string error;
  if (!WriteStandardOutput(line, error)) {
    stdoutError_ = error;
    Say(std::string(kProgram) + "cannot write to standard output: " + error + "\n");
  }
}

void TerminalServices::EngineMessage(const std::string& message) {
  // The warnings and errors come with the folder's message; here only the
  // line per entry.
  if (!core::IsEntryLine(message)) return;
  Say(message.back() == '\n' ? message : message + "\n");
}

}  // namespace cli
