/*
 * Binds the program to the zip engine shared library: it loads the library once per path, looks up
 * its entry points, turns EngineOptions and EngineRun requests into the engine's records, and
 * collects what the engine reports. The message and password callbacks carry no caller context, so
 * a thread-local record holds the active run. RunScope sets that record for the length of
 * ZipWithEngine and clears its run pointer on the way out, while the message text stays for
 * EngineMessageText to read afterwards. Progress and left-out callbacks reach the EngineRun
 * through the record's context pointer instead. Library links are shared across threads under one
 * mutex.
 */
#include "code_module.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "engine/zip32.h"
#include "fs/file_helpers.h"
#include "fs/path_text.h"
#include "fs/program_folders.h"
#include "fs/yield.h"
#include "library.h"
#include "text_lines.h"

namespace core {
namespace {

// Because these values match, EngineRun::flags is copied into the engine record without
// translation.
static_assert(uint32_t{kEngineNoVerify} == uint32_t{ZP_RUN_NO_VERIFY} &&
                  uint32_t{kEngineSkipUnchanged} == uint32_t{ZP_RUN_SKIP_UNCHANGED} &&
                  uint32_t{kEngineCheckUnchanged} == uint32_t{ZP_RUN_CHECK_UNCHANGED} &&
                  uint32_t{kEngineDryRun} == uint32_t{ZP_RUN_DRY_RUN},
              "the binding's flags are the engine's");

constexpr const char* kEngineBaseName = "zip32";
// The sink takes at most this many bytes of one message.
constexpr int32_t kLastMessagePosition = 4096;
// The lines the engine writes for each entry it adds or updates.
// The engine's lines about one entry: added, updated, or left out by a rule
// of the run (hidden, a link to a folder, excluded), which is not a warning.
constexpr const char* kEntryLinePrefixes[] = {"adding: ", "updating: ", "left out by rule ("};

// What the run on this thread has collected so far.  Each thread has its
// own, so two runs at once never mix their messages or figures.
struct ThreadRun {
  // Cleared when each run starts and kept after it ends, so it holds only the latest run's
  // messages on this thread.
  std::string messageText;
  // Set only while ZipWithEngine runs; EnginePrint and EnginePassword read it to reach the
  // caller's request.
  EngineRun* run = nullptr;
};

ThreadRun& CurrentRun() {
  thread_local ThreadRun current;
  return current;
}

struct EngineLink {
  std::string path;
  SharedLibrary library;
  std::string loadError;
};

std::mutex& LinkMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& LibraryPathOverride() {
  static std::string path;
  return path;
}

// One link per library path: a library, once loaded, stays for the process,
// so a link handed out stays valid.
const EngineLink& Link(const std::string& path) {
  // The unique_ptr keeps each link at a fixed address as the map grows, and the lock covers both
  // the look-up and the load. A failed load is stored with its error and is not retried for the
  // same path.
  static std::map<std::string, std::unique_ptr<EngineLink>> links;
  std::lock_guard<std::mutex> lock(LinkMutex());
  std::unique_ptr<EngineLink>& link = links[path];
  if (!link) {
    link = std::make_unique<EngineLink>();
    link->path = path;
    link->library.Load(path, link->loadError);
  }
  return *link;
}

template <class Fn>
Fn FindCall(const EngineLink& link, const char* name, std::string& error) {
  return reinterpret_cast<Fn>(link.library.Find(name, error));
}

void ZP_CALL OnProgress(void* context, uint64_t bytesDone, uint64_t bytesTotal) {
  auto* run = static_cast<EngineRun*>(context);
  if (run->onProgress) run->onProgress(bytesDone, bytesTotal);
}

void ZP_CALL OnLeftOut(void* context, const char* path, const char* reason) {
  auto* run = static_cast<EngineRun*>(context);
  // Null texts from the engine become empty strings.
  run->leftOut.push_back(LeftOutFile{path != nullptr ? path : "", reason != nullptr ? reason : ""});
}

void ZP_CALL OnLeftOutByRule(void* context, const char* path, const char* rule) {
  auto* run = static_cast<EngineRun*>(context);
  run->leftOutByRule.push_back(LeftOutByRule{path != nullptr ? path : "", rule != nullptr ? rule : ""});
}

ZpOptions OptionsRecord(const EngineOptions& o, const std::string& root) {
  ZpOptions options{};
  options.encrypt = o.encrypt;
  options.systemAndHidden = o.systemAndHidden;
  options.noFolderEntries = o.noFolderEntries;
  options.verbose = o.verbose;
  options.quiet = o.quiet;
  options.crlfToLf = o.crlfToLf;
  options.lfToCrlf = o.lfToCrlf;
  options.ignorePaths = o.ignorePaths;
  options.recurse = o.recurse;
  options.grow = o.grow;
  options.forceShortNames = o.forceShortNames;
  options.move = o.move;
  options.deleteEntries = o.deleteEntries;
  options.update = o.update;
  options.freshen = o.freshen;
  options.level = 0;
  options.date = nullptr;
  options.encrypt = o.encrypt;
  options.rootDirectory = root.c_str();
  return options;
}

void TakeFigures(const ZpRunRecord& record, EngineRun& run) {
  run.figuresKnown = true;
  run.unchanged = record.unchanged != 0;
  run.files = record.files;
  run.folders = record.folders;
  run.bytesRead = record.bytesRead;
  run.bytesWritten = record.bytesWritten;
  run.leftOutCount = record.leftOutCount;
  run.changedWhileRead = record.changedWhileRead;
}

// Ends the thread's run whatever way ZipWithEngine leaves.
class RunScope {
 public:
  explicit RunScope(EngineRun* run) {
    CurrentRun().messageText.clear();
    CurrentRun().run = run;
  }
  ~RunScope() { CurrentRun().run = nullptr; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

}  // namespace

std::string EngineLibraryPath() {
  {
    std::lock_guard<std::mutex> lock(LinkMutex());
    // A path set by SetEngineLibraryPath wins; otherwise the path is built from the application
    // folder and the platform's file name for the library.
    if (!LibraryPathOverride().empty()) return LibraryPathOverride();
  }
  const std::string fileName = SharedLibraryFileName(kEngineBaseName);
  return fs::EnsureFinalSeparator(fs::EngineFolder(fs::ApplicationFolder(), fileName)) + fileName;
}

void SetEngineLibraryPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(LinkMutex());
  LibraryPathOverride() = path;
}

std::string EngineMessageText() { return CurrentRun().messageText; }

bool IsEntryLine(const std::string& line) {
  for (const char* prefix : kEntryLinePrefixes)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string WarningLines(const std::string& engineText) {
  std::string kept;
  for (const std::string& line : LinesOf(engineText))
    if (!IsEntryLine(line)) kept += line;
  return kept;
}

std::string RootDirectoryForEngine(const std::string& root, bool foldCase) {
  std::string out = root;
  // The default root "\\" has no letters and passes through unchanged.
  if (foldCase)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int32_t EnginePrint(const char* buffer, int32_t length) {
  // At most 4097 bytes: up to the first NUL, the given length, or position 4096.
  std::string text;
  // For a 5000-byte buffer with no NUL and a length of 5000, indices 0 through 4096 are copied,
  // giving 4097 bytes.
  for (int32_t i = 0; buffer != nullptr && i < length && i <= kLastMessagePosition; ++i) {
    if (buffer[i] == '\0') break;
    text += buffer[i];
  }
  fs::YieldToEvents();
  ThreadRun& current = CurrentRun();
  current.messageText += text;
  // The text is appended before the caller's onMessage sees it; an empty piece is recorded but not
  // forwarded.
  if (!text.empty() && current.run != nullptr && current.run->onMessage) current.run->onMessage(text);
  // A window being closed asks the engine to stop.
  return fs::YieldToEvents() ? 0 : 1;
}

int32_t EnginePassword(char* buffer, int32_t size, const char*, const char*) {
  const EngineRun* run = CurrentRun().run;
  // The buffer must hold the password plus its NUL, so an 8-byte password needs a size of 9 or
  // more. Otherwise, or with no password, 1 is returned and nothing is written.
  if (run == nullptr || run->password == nullptr || run->password->empty() || buffer == nullptr ||
      size <= static_cast<int32_t>(run->password->size()))
    return 1;
  std::memcpy(buffer, run->password->data(), run->password->size());
  buffer[run->password->size()] = '\0';
  return 0;
}

void WipeText(std::string& text) {
  // Writing through a volatile pointer keeps the zeroing from being optimised away before clear()
  // drops the length.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

char* EngineComment(char* comment) { return comment; }

int32_t ZipWithEngine(int32_t count, std::string& archiveName, std::vector<std::string>& names,
                      const EngineOptions& o, EngineRun* run) {
  // Set up first, so the message text is cleared and the run attached even when the function
  // returns early with kEngineUnavailable.
  RunScope scope(run);
  std::string& messageText = CurrentRun().messageText;
  ZpCallbacks callbacks{&EnginePrint, &EnginePassword, &EngineComment, nullptr};
  // root must outlive options, which points into it through rootDirectory.
  std::string root = RootDirectoryForEngine(o.rootDirectory, fs::NamesIgnoreCase());
  ZpOptions options = OptionsRecord(o, root);
  // A password in the run turns encryption on whatever EngineOptions::encrypt says.
  if (run != nullptr && run->password != nullptr && !run->password->empty()) options.encrypt = 1;

  const EngineLink& link = Link(EngineLibraryPath());
  if (!link.library.Loaded()) {
    messageText = "The zip engine could not be loaded from " + link.path + ": " + link.loadError + "\n";
    return kEngineUnavailable;
  }
  // Each call is looked up; the first one missing is named.
  std::string error;
  // Each look-up runs only if the previous one succeeded, so error names the first missing call
  // and archive is null if any is missing.
  auto init = FindCall<int32_t(ZP_CALL*)(const ZpCallbacks*)>(link, "ZpInit", error);
  auto setOptions = init ? FindCall<int32_t(ZP_CALL*)(ZpOptions*)>(link, "ZpSetOptions", error) : nullptr;
  auto archive = setOptions ? FindCall<int32_t(ZP_CALL*)(int32_t, char*, char**)>(link, "ZpArchive", error) : nullptr;
  if (archive == nullptr) {
    messageText = "The zip engine " + link.path + " cannot be used: " + error + "\n";
    return kEngineUnavailable;
  }
  std::string noExtension;
  // ZpArchiveEx is looked up only when a run was given. Its failure text goes to noExtension so it
  // does not overwrite error.
  auto archiveEx = run != nullptr
                       ? FindCall<int32_t(ZP_CALL*)(int32_t, char*, char**, ZpRunRecord*)>(link, "ZpArchiveEx", noExtension)
                       : nullptr;
  const bool asksMore = run != nullptr && (run->flags != 0 || !run->excludes.empty() ||
                                           run->level != kEngineDefaultLevel || run->workers != 0);
  if (asksMore && archiveEx == nullptr) {
    // An engine that cannot honour a request is not run as if it had been
    // asked nothing.
    messageText = "The zip engine " + link.path +
                  " cannot verify, skip unchanged archives, exclude entries, choose a level or a number of threads: " +
                  noExtension + "\n";
    return kEngineUnavailable;
  }
  init(&callbacks);
  setOptions(&options);
  // The engine takes NUL-terminated texts by address; it only reads them.
  std::vector<char> nameBuffer(archiveName.begin(), archiveName.end());
  nameBuffer.push_back('\0');
  std::vector<char*> table;
  table.reserve(names.size() + 1);
  for (std::string& name : names) table.push_back(name.data());
  table.push_back(nullptr);
  int32_t result;
  if (archiveEx != nullptr) {
    ZpRunRecord record{};
    record.size = sizeof record;
    record.version = ZP_RUN_RECORD_VERSION;
    record.flags = run->flags;
    // Otherwise ZP_RUN_LEVEL stays clear and level keeps the zero from the record's
    // value-initialisation.
    if (run->level != kEngineDefaultLevel) {
      record.flags |= ZP_RUN_LEVEL;
      record.level = static_cast<uint32_t>(run->level);
    }
    record.workers = run->workers;
    record.progress = &OnProgress;
    record.leftOut = &OnLeftOut;
    record.context = run;
    // These are c_str pointers into run->excludes, kept alive until archiveEx returns. With no
    // patterns the record gets a null pointer and a count of 0.
    std::vector<const char*> excludes;
    for (const std::string& pattern : run->excludes) excludes.push_back(pattern.c_str());
    record.excludes = excludes.empty() ? nullptr : excludes.data();
    record.excludeCount = static_cast<uint32_t>(excludes.size());
    record.leftOutByRule = &OnLeftOutByRule;
    result = archiveEx(count, nameBuffer.data(), table.data(), &record);
    // Figures are taken only on this path, so figuresKnown is left untouched when the plain call
    // is used.
    TakeFigures(record, *run);
  } else {
    result = archive(count, nameBuffer.data(), table.data());
  }
  // archiveName is read back from the buffer up to its first NUL.
  archiveName = std::string(nameBuffer.data());
  return result;
}

}  // namespace core
