#include "closing_message.h"

namespace ui {

std::string RunSummary(const core::RunAccount& account) {
  int made = 0, leftOut = 0, renamed = 0, unchanged = 0, failed = 0;
  for (const core::FolderOutcome& folder : account.folders) {
    switch (folder.status) {
      case core::FolderStatus::kMadeWithWarnings:
        ++leftOut;
        [[fallthrough]];
      case core::FolderStatus::kMade:
        ++made;
        break;
      case core::FolderStatus::kRenamed:
        ++renamed;
        break;
      case core::FolderStatus::kUnchanged:
        ++unchanged;
        break;
      case core::FolderStatus::kFailed:
        ++failed;
        break;
      case core::FolderStatus::kStopped:
        break;
    }
  }
  std::string text = std::to_string(made) + (made == 1 ? " archive made" : " archives made");
  if (leftOut > 0) text += " (" + std::to_string(leftOut) + " with files left out)";
  text += ", " + std::to_string(unchanged) + " unchanged, " + std::to_string(renamed) + " renamed, " +
          std::to_string(failed) + " failed.";
  return text;
}

std::string ClosingMessageText(const std::string& doneText, const core::RunAccount& account) {
  return doneText + "\n\n" + RunSummary(account);
}

}  // namespace ui
