// The engine binding: the only place that talks to the zip engine library.
// One ZipWithEngine call is one engine run: it empties the engine message
// text, hands the engine our callbacks and an options record, and asks it to
// build one archive from a table of names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The result when the engine library or one of its calls cannot be reached;
// the engine message text then says why.
constexpr int32_t kEngineUnavailable = -1;

// The options of one run, in the order the engine binding takes them.
struct EngineOptions {
  int16_t ignorePaths = 0;
  int16_t recurse = 0;
  int16_t update = 0;
  int16_t freshen = 0;
  std::string rootDirectory = "\\";
  int16_t encrypt = 0;
  int16_t systemAndHidden = 0;
  int16_t noFolderEntries = 0;
  int16_t verbose = 0;
  int16_t quiet = 0;
  int16_t crlfToLf = 0;
  int16_t lfToCrlf = 0;
  int16_t grow = 0;
  int16_t forceShortNames = 0;
  int16_t move = 0;
  int16_t deleteEntries = 0;
};

// Runs the engine once.  `archiveName` is written back after the call.
// Never throws: a failure to reach the engine is a non-zero result with the
// reason in the engine message text.
int32_t ZipWithEngine(int32_t count, std::string& archiveName, std::vector<std::string>& names,
                      const EngineOptions& options);

// Requests for every later engine run that the option words do not carry:
// the engine's run flags (kEngineNoVerify, kEngineSkipUnchanged), 0 for its
// defaults.  Kept for the process.
constexpr uint32_t kEngineNoVerify = 1u << 0;
constexpr uint32_t kEngineSkipUnchanged = 1u << 1;
void SetEngineRunFlags(uint32_t flags);

// The engine message text of the latest run (one text for the process).
std::string EngineMessageText();

// Where the engine library is loaded from: the application folder unless a
// test points elsewhere.  Loaded at first use and kept for the process.
std::string EngineLibraryPath();
void SetEngineLibraryPath(const std::string& path);

// The root directory as the engine receives it: upper-cased where the file
// system ignores letter case (Windows), unchanged where case names another
// folder.
std::string RootDirectoryForEngine(const std::string& root, bool foldCase);

// The engine's callbacks.
int32_t EnginePrint(const char* buffer, int32_t length);
int32_t EnginePassword(char* buffer, int32_t size, const char* prompt, const char* name);
char* EngineComment(char* comment);

}  // namespace core
