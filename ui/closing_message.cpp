#include "closing_message.h"

namespace ui {

std::string RunSummary(const core::RunAccount& account) {
  core::RunTotals t = core::Totals(account);
  std::string text = std::to_string(t.made) + (t.made == 1 ? " archive made" : " archives made");
  if (t.madeWithWarnings > 0) text += " (" + std::to_string(t.madeWithWarnings) + " with files left out)";
  text += ", " + std::to_string(t.unchanged) + " unchanged, " + std::to_string(t.renamed) + " renamed, " +
          std::to_string(t.failed) + " failed.";
  return text;
}

std::string ClosingMessageText(const std::string& doneText, const core::RunAccount& account) {
  return doneText + "\n\n" + RunSummary(account);
}

}  // namespace ui
