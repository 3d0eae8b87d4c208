// The engine binding: the only place that talks to the zip engine library.
// One ZipWithEngine call is one engine run: it empties the engine message
// text, hands the engine our callbacks and an options record, and asks it to
// build one archive from a table of names.
//
// Two threads may run the engine at once, as the engine's header allows:
// everything a run writes (its message text, its figures) belongs to the
// calling thread, and the table of loaded libraries is guarded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run_account.h"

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

// Requests that the option words do not carry (the engine's run record).
enum EngineRunFlag : uint32_t {
  kEngineNoVerify = 1u << 0,        // do not read the new archive back before it takes its name
  kEngineSkipUnchanged = 1u << 1,   // leave an archive that already holds exactly these entries
  kEngineCheckUnchanged = 1u << 2,  // ... only when every entry's data also passes its CRC
  kEngineDryRun = 1u << 4,          // count what the archive would hold; write nothing
};

// The level a run gets when it asks for none (the engine's own default, 6).
constexpr int kEngineDefaultLevel = -1;

// What one run asks besides the options, and what the engine reports back.
// Engines without the run record still make archives; they report no
// figures (`figuresKnown` stays false) and cannot take flags.
struct EngineRun {
  // In.
  uint32_t flags = 0;
  std::vector<std::string> excludes;  // exclude patterns (the engine's run record, version 2)
  int level = kEngineDefaultLevel;  // 0 (store) to 12, or the engine's default
  unsigned workers = 0;             // compression threads; 0: every CPU the process may use
  // Not null and not empty: every file entry is encrypted with AES-256 with
  // this password, which the engine asks for through EnginePassword.
  const std::string* password = nullptr;
  std::function<void(uint64_t bytesDone, uint64_t bytesTotal)> onProgress;
  // Every message as the engine sends it (empty keep-alive messages left out).
  std::function<void(const std::string& message)> onMessage;
  // Out.
  bool figuresKnown = false;
  bool unchanged = false;
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t bytesRead = 0;
  uint64_t bytesWritten = 0;
  uint64_t leftOutCount = 0;
  uint64_t changedWhileRead = 0;
  std::vector<LeftOutFile> leftOut;
  std::vector<LeftOutByRule> leftOutByRule;
};

// Runs the engine once.  `archiveName` is written back after the call.
// Never throws: a failure to reach the engine is a non-zero result with the
// reason in the engine message text.
int32_t ZipWithEngine(int32_t count, std::string& archiveName, std::vector<std::string>& names,
                      const EngineOptions& options, EngineRun* run = nullptr);

// The engine message text of the latest run on the calling thread.
std::string EngineMessageText();

// The lines of an engine message text that a user needs to read: warnings
// and errors, without the line the engine writes for every entry it adds.
std::string WarningLines(const std::string& engineText);
// True for the engine's line about one entry added or updated.
bool IsEntryLine(const std::string& line);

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
// Supplies the password of the run on this thread, when it has one (0);
// otherwise touches nothing and returns 1.
int32_t EnginePassword(char* buffer, int32_t size, const char* prompt, const char* name);

// Overwrites a text's bytes before it is cleared, so that a password does
// not linger in memory.
void WipeText(std::string& text);
char* EngineComment(char* comment);

}  // namespace core
