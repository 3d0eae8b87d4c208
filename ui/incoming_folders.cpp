/*
 * Sorts incoming paths by what the file system says of each and turns the refused ones into one
 * message. SortIncoming asks IsFolder before FileExists, so a folder never falls among the other
 * two kinds; RefusalText then builds a section for each non-empty list, choosing a singular or
 * plural heading by its count.
 */
#include "incoming_folders.h"

#include <QCoreApplication>

#include "fs/file_helpers.h"

namespace ui {
namespace {

class IncomingTexts {
  Q_DECLARE_TR_FUNCTIONS(IncomingTexts)
};

// Empty text for an empty list, so RefusalText can leave the section out; otherwise the heading,
// then each path on a line of its own.
std::string Section(const std::vector<std::string>& paths, const QString& heading) {
  if (paths.empty()) return std::string();
  std::string text = heading.toStdString();
  for (const std::string& path : paths) text += "\n" + path;
  return text;
}

}  // namespace

IncomingFolders SortIncoming(const std::vector<std::string>& paths) {
  IncomingFolders sorted;
  for (const std::string& path : paths) {
    if (fs::IsFolder(path)) {
      sorted.folders.push_back(path);
    } else if (fs::FileExists(path)) {
      sorted.notFolders.push_back(path);
    } else {
      sorted.missing.push_back(path);
    }
  }
  return sorted;
}

std::string RefusalText(const IncomingFolders& incoming) {
  const int missingCount = static_cast<int>(incoming.missing.size());
  const int notFolderCount = static_cast<int>(incoming.notFolders.size());
  std::string missing =
      Section(incoming.missing, missingCount == 1 ? IncomingTexts::tr("This folder does not exist and was not added:")
                                                  : IncomingTexts::tr("These folders do not exist and were not added:"));
  std::string notFolders =
      Section(incoming.notFolders, notFolderCount == 1 ? IncomingTexts::tr("Only folders can be added. This is not a folder:")
                                                       : IncomingTexts::tr("Only folders can be added. These are not folders:"));
  // A blank line parts the sections only when both are present; with one present the result is
  // that one, with none it is empty text.
  if (!missing.empty() && !notFolders.empty()) return missing + "\n\n" + notFolders;
  return missing + notFolders;
}

}  // namespace ui
