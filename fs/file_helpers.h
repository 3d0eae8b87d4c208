// Small file predicates and actions.  None of them raises or reports an
// error: each turns every failure into a plain result.
#pragma once

#include <cstdint>
#include <string>

#include "system_names.h"

namespace fs {

// True when the entry's modification time can be read (file or folder).
bool FileExists(const std::string& path);
// Deletes the file; a missing, protected or busy file is left as it is.
// Folders are never deleted.
void DeleteFiles(const std::string& path);
// True when the path names an existing folder (a final separator is fine).
bool IsFolder(const std::string& path);
// Creates the folder and every missing folder above it.  True when the
// folder exists afterwards; otherwise `error` says why.
bool CreateFolders(const std::string& path, std::string& error);
// The folder that holds the running program, without a final separator
// (except at the root).
std::string ApplicationFolder();
// The user's home folder, without a final separator.
std::string HomeFolder();
// Where results are saved until the user picks a folder, with a final
// separator: the user's Documents folder on Windows, the user's home folder
// elsewhere.
std::string DefaultOutputFolder();
// Whether standard error goes to a terminal (for a progress line).
bool StandardErrorIsTerminal();
// The path with each part below its root written as the file system stores
// the name (on Windows: its letter case, and the long name for an 8.3 short
// name such as PHOTOS~1), so an archive is named after the folder's real
// name, not after what was typed.  Parts that cannot be looked up, and every
// path elsewhere, stay as they are.
std::string NameAsStored(const std::string& path);

// A moment on the system's clock as the user's wall clock shows it, with the
// offset of that wall-clock time from UTC.
struct WallClock {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int offsetMinutes = 0;  // east of UTC is positive
};
// The wall-clock time of the system's time zone at `when` (seconds since
// 1970): on Windows the zone the system is set to, elsewhere TZ or the
// system's zone file.
WallClock LocalWallClock(int64_t when);
// ISO 8601 with the offset: "2024-07-01T14:00:00+02:00".
std::string IsoText(const WallClock& clock);

// What stands at a folder path the user gave, for the message that says why
// it cannot be used: a folder; nothing; something that is not a folder; or
// nothing that can be looked at, with the system's `reason` (an I/O error or
// a link loop is not a missing folder).
enum class FolderState { kFolder, kMissing, kNotAFolder, kUnreadable };
FolderState StateOfFolder(const std::string& path, std::string& reason);

}  // namespace fs
