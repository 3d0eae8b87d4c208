#include "incoming_folders.h"

#include "fs/file_helpers.h"

namespace ui {
namespace {

std::string Section(const std::vector<std::string>& paths, const char* one, const char* many) {
  if (paths.empty()) return std::string();
  std::string text = paths.size() == 1 ? one : many;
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
  std::string missing = Section(incoming.missing, "This folder does not exist and was not added:",
                                "These folders do not exist and were not added:");
  std::string notFolders = Section(incoming.notFolders, "Only folders can be added. This is not a folder:",
                                   "Only folders can be added. These are not folders:");
  if (!missing.empty() && !notFolders.empty()) return missing + "\n\n" + notFolders;
  return missing + notFolders;
}

}  // namespace ui
