// Where a program finds the files it ships with.  The build tree and the
// Windows layout keep everything beside the executable; an installed Linux
// tree keeps the programs in <prefix>/bin, the engine in
// <prefix>/lib/orlanvey (a private library, not on the linker path) and the
// data in <prefix>/share/orlanvey.  Both are found from the executable's own
// folder, never through a library search path or the current folder, so a
// program always uses its own engine and data wherever the tree was put.
#pragma once

#include <string>

namespace fs {

// The folder holding the engine library `fileName` for a program in
// `applicationFolder` (absolute, no final separator): the application folder
// when the library lies there, else <parent>/lib/orlanvey when it lies
// there, else the application folder, so that a failure names the first
// place looked at.
std::string EngineFolder(const std::string& applicationFolder, const std::string& fileName);

// The folder holding the program's data (Samples/, Splash/, HAND-M.CUR, the
// window icon, the optional skin): the application folder when any of them
// lies there, else <parent>/share/orlanvey when that folder exists, else the
// application folder.  The data always comes from one folder, never mixed.
std::string DataFolder(const std::string& applicationFolder);

}  // namespace fs
