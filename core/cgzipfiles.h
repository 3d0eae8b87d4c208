// The zip file set: everything one archive needs (its file name, the names
// or wildcard patterns to put into it, and the archive options), handed to
// the engine in one run by MakeZipFile.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "code_module.h"

namespace core {

class CGZipFiles {
 public:
  // The placeholder entry that every new set starts with.  It counts as an
  // entry for look-ups (adding its name is refused) but is never handed to
  // the engine: it names no file of the user's.
  static constexpr const char* kPlaceholder = "querty";

  CGZipFiles();

  bool RecurseFolders() const { return recurse_ == 1; }
  void SetRecurseFolders(bool bRecurse) { recurse_ = bRecurse ? 1 : 0; }
  std::string ZipFileName() const { return zipFileName_; }
  void SetZipFileName(const std::string& sZipFileName) { zipFileName_ = sZipFileName; }
  bool Encrypted() const { return encrypt_ == 1; }
  void SetEncrypted(bool bEncrypt) { encrypt_ = bEncrypt ? 1 : 0; }
  bool IncludeSystemFiles() const { return systemFiles_ == 1; }
  void SetIncludeSystemFiles(bool bInclude) { systemFiles_ = bInclude ? 1 : 0; }
  // The number of entries less the placeholder (-1 once it was removed and
  // nothing was added).
  int32_t ZipFileCount() const { return static_cast<int32_t>(entries_.size()) - 1; }
  std::string RootDirectory() const { return rootDirectory_; }
  void SetRootDirectory(const std::string& sRootDir) { rootDirectory_ = sRootDir; }
  bool UpdatingZip() const { return updating_ == 1; }
  void SetUpdatingZip(bool bUpdating) { updating_ = bUpdating ? 1 : 0; }
  bool IgnorePath() const { return ignorePath_ == 1; }
  void SetIgnorePath(bool bIgnore) { ignorePath_ = bIgnore ? 1 : 0; }

  // Appends a name, refusing one already present ("File is already in Zip
  // List"); names compare as the file system compares them: without letter
  // case on Windows, with it on Linux, where X/A and X/a are two folders.
  // Yields once.
  void AddFile(const std::string& sFileName);
  // Removes a name ("File is not in Zip List" when absent).
  void RemoveFile(const std::string& sFileName);
  // Runs the engine with every added name, in order; returns its result.
  // `run` carries requests to the engine and brings its figures back.  Any
  // failure on the way is "CGZipFiles component failure".
  int32_t MakeZipFile(EngineRun* run = nullptr);
  // The engine's messages of the latest run on this thread.
  std::string GetLastMessage() const;

  // The entry texts in order, placeholder included.
  std::vector<std::string> Names() const;
  // The names the engine receives: the entries less the placeholder.
  std::vector<std::string> EngineNames() const;

 private:
  struct Entry {
    std::string key;
    std::string text;
    bool placeholder = false;
  };
  int Find(const std::string& name) const;
  bool Contains(const std::string& name) const;

  std::vector<Entry> entries_;
  std::unordered_set<std::string> keys_;  // a folder with thousands of subfolders adds in linear time
  int16_t recurse_ = 0;
  std::string zipFileName_;
  int16_t encrypt_ = 0;
  int16_t systemFiles_ = 0;
  std::string rootDirectory_ = "\\";
  int16_t ignorePath_ = 0;
  int16_t updating_ = 0;
};

}  // namespace core
