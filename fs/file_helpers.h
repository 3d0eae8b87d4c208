// Small file predicates and actions.  None of them raises or reports an
// error: each turns every failure into a plain result.
#pragma once

#include <string>

namespace fs {

// True when the entry's modification time can be read (file or folder).
bool FileExists(const std::string& path);
// Deletes the file; a missing, protected or busy file is left as it is.
// Folders are never deleted.
void DeleteFiles(const std::string& path);
// True when the path names an existing folder (a final separator is fine).
bool IsFolder(const std::string& path);
// The folder that holds the running program, without a final separator
// (except at the root).
std::string ApplicationFolder();
// The user's home folder, without a final separator.
std::string HomeFolder();
// The current folder of the process.
std::string CurrentFolder();
// The path with every separator the system accepts written as the native
// one: on Windows '/' becomes '\'; elsewhere the text is unchanged ('\' is
// an ordinary character in POSIX names).
std::string ToNativeSeparators(const std::string& path);
// Whether standard error goes to a terminal (for a progress line).
bool StandardErrorIsTerminal();
// Whether the file system takes names that differ only in letter case as the
// same name (Windows) rather than as two names (Linux).
bool NamesIgnoreCase();

}  // namespace fs
