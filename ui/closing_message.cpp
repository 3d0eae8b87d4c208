#include "closing_message.h"

#include <cctype>

namespace ui {

std::string RunSummary(const core::RunAccount& account) {
  core::RunTotals t = core::Totals(account);
  std::string text = std::to_string(t.made) + (t.made == 1 ? " archive made" : " archives made");
  uint64_t leftOut = 0;
  uint64_t changed = 0;
  for (const core::FolderOutcome& f : account.folders) {
    leftOut += core::HasFilesLeftOut(f) ? 1 : 0;
    changed += core::HasFilesChangedWhileRead(f) ? 1 : 0;
  }
  if (leftOut > 0) text += " (" + std::to_string(leftOut) + " with files left out)";
  if (changed > 0) text += " (" + std::to_string(changed) + " with files that changed while read)";
  text += ", " + std::to_string(t.unchanged) + " unchanged, " + std::to_string(t.renamed) + " renamed, " +
          std::to_string(t.failed) + " failed.";
  if (std::string byRule = core::LeftOutByRuleText(core::CountLeftOutByRule(account)); !byRule.empty())
    text += " " + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(byRule[0])))) +
            byRule.substr(1) + ".";
  return text;
}

std::string ClosingMessageText(const std::string& doneText, const core::RunAccount& account) {
  return doneText + "\n\n" + RunSummary(account);
}

}  // namespace ui
