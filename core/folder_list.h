// The rules of the folder list's commands, shared by the window and
// orlanvey-cli: which picked folder Add One Folder takes and in what form,
// what Add All Subfolders appends, and where the sample folders are.
#pragma once

#include <string>
#include <vector>

namespace core {

// Add One Folder refuses a picked path that names no folder of its own: empty
// text (a cancelled picker) or the file system's root ("/"; on Windows any
// text of 3 characters or fewer, such as "C:\").
bool IsRefusedAsOneFolder(const std::string& picked);
// True when some item equals `path` exactly (letter case counts).
bool IsInFolderList(const std::vector<std::string>& items, const std::string& path);
// The text Add One Folder stores: the picked path after the separator collapse.
std::string OneFolderItem(const std::string& picked);
// Every subfolder at every depth below `parent`, in the walker's order,
// without final separators.
std::vector<std::string> SubfolderItems(const std::string& parent);
// The three sample folders beside the program.
std::vector<std::string> SampleFolders(const std::string& applicationFolder);

}  // namespace core
