// The folder list as it is kept in the settings store under "Folder List":
// a JSON text {"version": 1, "folders": ["/path", ...]}.  Later versions may
// add fields beside "folders" and may give a folder as an object with a
// "path"; this version reads the paths out of either and passes over
// anything else, so a list saved by a newer program never does harm here.
#pragma once

#include <string>
#include <vector>

namespace settings {

std::string EncodeFolderList(const std::vector<std::string>& folders);
// The folders in the stored text; none when it is empty or not such a list.
std::vector<std::string> DecodeFolderList(const std::string& text);

}  // namespace settings
