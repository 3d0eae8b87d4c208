/*
 * Builds the one summary line from a run account. core::Totals supplies the counts. Three lists of
 * folder names (failed, archived with files left out, files changed while read) are gathered in
 * one pass over the folders. Each optional section is added only when it has something to say, and
 * the line ends with a break.
 */
#include "summary.h"

#include "figures.h"
#include "pathrules.h"
#include "terminal.h"

namespace cli {
namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  // The comma goes only between names, so {"a", "b"} gives "a, b" and an empty list gives "". Each
  // name is escaped for display.
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + pathrules::EscapeForDisplay(item);
  return out;
}

}  // namespace

std::string SummaryLine(const core::RunAccount& account, const std::string& reportPath,
                        const std::vector<std::string>& problems, int stopExitCode) {
  core::RunTotals t = core::Totals(account);
  std::vector<std::string> failed;
  std::vector<std::string> leftOut;
  std::vector<std::string> changed;
  // A folder can land in more than one list, for example failed and also changed while read.
  for (const core::FolderOutcome& f : account.folders) {
    if (f.status == core::FolderStatus::kFailed) failed.push_back(f.folder);
    if (core::HasFilesLeftOut(f)) leftOut.push_back(f.folder);
    if (core::HasFilesChangedWhileRead(f)) changed.push_back(f.folder);
  }
  std::string line = "orlanvey-cli: " + std::to_string(t.made) + " made, " + std::to_string(t.unchanged) +
                     " unchanged, " + std::to_string(t.renamed) + " renamed, " + std::to_string(t.failed) +
                     " failed; " + ByteText(t.bytesRead) + " read, " + ByteText(t.bytesWritten) + " written in " +
                     DurationText(account.seconds);
  if (!reportPath.empty()) line += "; report: " + pathrules::EscapeForDisplay(reportPath);
  if (!failed.empty()) line += "; failed: " + Joined(failed);
  if (!leftOut.empty()) line += "; made with files left out: " + Joined(leftOut);
  if (!changed.empty()) line += "; files changed while read: " + Joined(changed);
  // The by-rule text is computed in the if's initializer and added only when it is not empty.
  if (std::string byRule = core::LeftOutByRuleText(core::CountLeftOutByRule(account)); !byRule.empty())
    line += "; " + byRule;
  if (account.stopped) {
    // Any stop code other than kExitInterrupted, including 0, reads as "terminated".
    line += std::string("; ") + (stopExitCode == kExitInterrupted ? "interrupted" : "terminated");
    if (t.stopped > 0) line += ", " + std::to_string(t.stopped) + " not archived";
  }
  // Each problem becomes its own "; "-separated section, in the order given.
  for (const std::string& problem : problems) line += "; " + problem;
  return line + "\n";
}

}  // namespace cli
