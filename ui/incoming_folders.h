// Folders that come in from outside the window's own commands: dropped on
// the list from a file manager, or named on the command line.  Each path is
// sorted into a folder to add, a path that does not exist, or one that is
// not a folder; the last two are named to the user in one message.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct IncomingFolders {
  std::vector<std::string> folders;
  std::vector<std::string> missing;
  std::vector<std::string> notFolders;
};

// Sorts absolute paths, keeping their order within each kind.
IncomingFolders SortIncoming(const std::vector<std::string>& paths);

// The one message naming what was not added; empty text when all were
// folders.
std::string RefusalText(const IncomingFolders& incoming);

}  // namespace ui
