/*
 * Turns folder picks into list items: a picked path is checked and collapsed before storing, and
 * subfolders are gathered by the walker and trimmed to match.
 */
#include "folder_list.h"

#include "fs/path_text.h"
#include "fs/walker.h"

namespace core {

bool IsRefusedAsOneFolder(const std::string& picked) { return fs::IsEmptyOrRoot(picked); }

bool IsInFolderList(const std::vector<std::string>& items, const std::string& path) {
  for (const std::string& item : items)
    if (item == path) return true;
  return false;
}

std::string OneFolderItem(const std::string& picked) { return fs::CollapseSeparators(picked); }

std::vector<std::string> SubfolderItems(const std::string& parent) {
  std::vector<std::string> found;
  // The separator is appended so that the walk lists what lies below `parent`; each item it gives
  // ends in a separator, which the next line drops.
  fs::CollectSubfolders(parent + fs::kNativeSeparator, found);
  for (std::string& item : found) item = fs::DropFinalCharacter(item);
  return found;
}

std::vector<std::string> SampleFolders(const std::string& applicationFolder) {
  std::string sep(1, fs::kNativeSeparator);
  std::string samples = applicationFolder + sep + "Samples" + sep;
  return {samples + "1", samples + "2", samples + "3"};
}

}  // namespace core
