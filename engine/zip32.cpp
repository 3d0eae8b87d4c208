// The exported calls: they read the C records into an ArchiveRequest
// and run it.  Everything a caller hands over is copied, so the caller's
// records may change or go away between the calls.
#include "zip32.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "archive.h"
#include "exclude_rules.h"
#include "crypto.h"

namespace {

struct ThreadState {
  ZpCallbacks callbacks{};
  ZpOptions options{};
  std::string rootDirectory;
  bool rootLost = false;  // the root directory's text could not be kept
};

ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

struct OptionName {
  int32_t ZpOptions::*word;
  const char* name;
};

// Words this engine does not act on; a run that sets one is refused rather
// than silently made some other way.
const OptionName kUnsupported[] = {
    {&ZpOptions::includeSuffixes, "store files with given suffixes"},
    {&ZpOptions::volumeLabel, "volume label"},
    {&ZpOptions::extraAttributes, "extra file attributes"},
    {&ZpOptions::excludeByDate, "exclude files by date"},
    {&ZpOptions::includeByDate, "include files by date"},
    {&ZpOptions::crlfToLf, "CR LF to LF translation"},
    {&ZpOptions::lfToCrlf, "LF to CR LF translation"},
    {&ZpOptions::grow, "grow (append to an archive)"},
    {&ZpOptions::forceShortNames, "short (8.3) names"},
    {&ZpOptions::move, "move (delete source files)"},
    {&ZpOptions::deleteEntries, "delete entries"},
    {&ZpOptions::removeSfxPrefix, "remove a self-extractor prefix"},
    {&ZpOptions::askComment, "archive comment"},
    {&ZpOptions::adjustSfxOffsets, "adjust self-extractor offsets"},
    {&ZpOptions::privileges, "privileges"},
    {&ZpOptions::repair, "repair"},
};

// The longest password the supplier may give, in bytes.
constexpr int32_t kPasswordBufferSize = 1024;

// Asks the password supplier once for the run's password; empty when it
// gives none.
zp::crypto::SecretText AskPassword(const ZpCallbacks& callbacks, const char* archivePath) {
  if (callbacks.password == nullptr) return {};
  char buffer[kPasswordBufferSize + 1] = {};
  int32_t rc = callbacks.password(buffer, kPasswordBufferSize, "Password", archivePath);
  buffer[kPasswordBufferSize] = '\0';
  zp::crypto::SecretText password(rc == 0 ? std::string(buffer) : std::string());
  zp::crypto::Wipe(buffer, sizeof buffer);
  return password;
}

bool Print(const ZpCallbacks& callbacks, const std::string& text) {
  if (callbacks.print == nullptr) return true;
  return callbacks.print(text.data(), static_cast<int32_t>(text.size())) == 0;
}

constexpr int kDefaultLevel = 6;
constexpr uint32_t kMaxLevel = 12;  // libdeflate's slowest and smallest

int LevelOf(char byte) {
  if (byte == 0) return kDefaultLevel;
  if (byte >= 1 && byte <= 9) return byte;
  if (byte >= '0' && byte <= '9') return byte - '0';
  return -1;
}

// Whether the caller's run record, `size` bytes long, holds all of the field
// at `offset` that is `width` bytes wide.  A record of an older, shorter
// version ends before the fields it does not know, and may end in the middle
// of one: such a field is neither read nor written.
bool Holds(uint32_t size, size_t offset, size_t width) { return offset + width <= size; }
#define ZP_HOLDS(run, field) Holds((run)->size, offsetof(ZpRunRecord, field), sizeof(ZpRunRecord::field))

// Reads the exclude patterns of a record that has them; false with `problem`
// when they cannot be used.
bool ReadExcludes(const ZpRunRecord* run, zp::ArchiveRequest& request, std::string& problem) {
  if (!ZP_HOLDS(run, excludeCount) || !ZP_HOLDS(run, excludes) || run->excludeCount == 0) return true;
  if (run->excludes == nullptr) return problem = "the exclude patterns are missing", false;
  for (uint32_t i = 0; i < run->excludeCount; ++i) {
    if (run->excludes[i] == nullptr) return problem = "exclude pattern " + std::to_string(i) + " is missing", false;
    std::string pattern = run->excludes[i];
    if (!pathrules::IsValidExcludePattern(pattern, problem)) return false;
    request.excludes.push_back(std::move(pattern));
  }
  return true;
}

// Reads the fields of the run record that the caller's version has whole.
// `levelAsked` is the level the record asks for, -1 when it asks for none
// or is too short to hold it.
bool ReadRunRecord(const ZpRunRecord* run, zp::ArchiveRequest& request, zp::RunAccount& account,
                   int64_t& levelAsked) {
  levelAsked = -1;
  if (run == nullptr) return true;
  if (run->size < ZP_RUN_RECORD_MIN_SIZE || run->version == 0) return false;
  const uint32_t flags = run->flags;
  request.verify = (flags & ZP_RUN_NO_VERIFY) == 0;
  request.skipUnchanged = (flags & ZP_RUN_SKIP_UNCHANGED) != 0;
  request.checkUnchanged = (flags & ZP_RUN_CHECK_UNCHANGED) != 0;
  request.dryRun = (flags & ZP_RUN_DRY_RUN) != 0;
  if ((flags & ZP_RUN_LEVEL) != 0) {
    // A record too short to hold the level cannot ask for one: the run is
    // refused rather than made at a level nobody chose.
    const bool held = ZP_HOLDS(run, level);
    levelAsked = held ? static_cast<int64_t>(run->level) : -1;
    request.level = held && run->level <= kMaxLevel ? static_cast<int>(run->level) : -1;
  }
  if (ZP_HOLDS(run, workers)) request.workers = run->workers;
  // The callbacks need their context: without it whole, neither is called.
  if (!ZP_HOLDS(run, context)) return true;
  void* context = run->context;
  if (ZP_HOLDS(run, leftOutByRule) && run->leftOutByRule != nullptr) {
    account.onLeftOutByRule = [fn = run->leftOutByRule, context](const std::string& path, const std::string& rule) {
      fn(context, path.c_str(), rule.c_str());
    };
  }
  if (run->leftOut != nullptr) {
    account.onLeftOut = [fn = run->leftOut, context](const std::string& path, const std::string& reason) {
      fn(context, path.c_str(), reason.c_str());
    };
  }
  if (run->progress != nullptr) {
    account.onProgress = [fn = run->progress, context](uint64_t done, uint64_t total) { fn(context, done, total); };
  }
  return true;
}

// Writes the account into the fields the caller's record has whole.
void WriteRunRecord(const zp::RunAccount& account, ZpRunRecord* run) {
  if (run == nullptr || run->size < ZP_RUN_RECORD_MIN_SIZE) return;
  if (ZP_HOLDS(run, unchanged)) run->unchanged = account.unchanged ? 1 : 0;
  if (ZP_HOLDS(run, files)) run->files = account.files;
  if (ZP_HOLDS(run, folders)) run->folders = account.folders;
  if (ZP_HOLDS(run, bytesRead)) run->bytesRead = account.bytesRead;
  if (ZP_HOLDS(run, bytesWritten)) run->bytesWritten = account.bytesWritten;
  if (ZP_HOLDS(run, leftOutCount)) run->leftOutCount = account.leftOut;
  if (ZP_HOLDS(run, hiddenLeftOut))
    run->hiddenLeftOut = account.leftOutByRule[static_cast<int>(zp::LeftOutRule::kHidden)];
  if (ZP_HOLDS(run, linksLeftOut))
    run->linksLeftOut = account.leftOutByRule[static_cast<int>(zp::LeftOutRule::kFolderLink)];
  if (ZP_HOLDS(run, excludedLeftOut))
    run->excludedLeftOut = account.leftOutByRule[static_cast<int>(zp::LeftOutRule::kExcluded)];
  if (ZP_HOLDS(run, changedWhileRead)) run->changedWhileRead = account.changedWhileRead;
}
#undef ZP_HOLDS

// A message that needs no memory of its own, for the failures where none
// may be left; whatever a throwing sink throws here is dropped.
void PrintFixed(const ZpCallbacks& callbacks, const char* text) noexcept {
  if (callbacks.print == nullptr) return;
  try {
    callbacks.print(text, static_cast<int32_t>(std::strlen(text)));
  } catch (...) {
  }
}

// Runs one exported call's work so that nothing thrown inside, by the engine
// or by a caller's callback, crosses the C boundary.
template <typename Work>
int32_t Guarded(const ZpCallbacks& callbacks, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    PrintFixed(callbacks, "error: out of memory\n");
  } catch (const std::exception& e) {
    try {
      Print(callbacks, std::string("error: ") + e.what() + "\n");
    } catch (...) {
      PrintFixed(callbacks, "error: internal failure\n");
    }
  } catch (...) {
    PrintFixed(callbacks, "error: internal failure\n");
  }
  return ZP_ERR_INTERNAL;
}

int32_t Archive(const ZpCallbacks& callbacks, int32_t count, char* archivePath, char** names, ZpRunRecord* run) {
  ThreadState& state = State();
  const ZpOptions& o = state.options;
  if (archivePath == nullptr || archivePath[0] == '\0' || count < 0 || (count > 0 && names == nullptr)) {
    Print(callbacks, "error: no archive name, or no names to archive\n");
    return ZP_ERR_ARGS;
  }
  for (const OptionName& option : kUnsupported) {
    if (o.*option.word != 0) {
      Print(callbacks, std::string("error: this engine does not support the option: ") + option.name + "\n");
      return ZP_ERR_UNSUPPORTED;
    }
  }
  if (state.rootLost) {
    Print(callbacks, "error: out of memory while keeping the root directory\n");
    return ZP_ERR_INTERNAL;
  }
  int level = LevelOf(o.level);
  if (level < 0) {
    Print(callbacks, "error: compression level " + std::to_string(static_cast<int>(o.level)) + " is not 0 to 9\n");
    return ZP_ERR_UNSUPPORTED;
  }
  {
    zp::ArchiveRequest request;
    request.level = level;
    zp::RunAccount account;
    int64_t levelAsked = -1;
    if (!ReadRunRecord(run, request, account, levelAsked)) {
      Print(callbacks, "error: the run record is too short or has no version\n");
      return ZP_ERR_ARGS;
    }
    if (std::string problem; run != nullptr && !ReadExcludes(run, request, problem)) {
      Print(callbacks, "error: " + problem + "\n");
      return ZP_ERR_ARGS;
    }
    request.archivePath = archivePath;
    for (int32_t i = 0; i < count; ++i) {
      if (names[i] == nullptr) {
        Print(callbacks, "error: name " + std::to_string(i) + " of the table is missing\n");
        return ZP_ERR_ARGS;
      }
      request.names.emplace_back(names[i]);
    }
    request.rootDirectory = state.rootDirectory;
    request.systemAndHidden = o.systemAndHidden != 0;
    request.noFolderEntries = o.noFolderEntries != 0;
    request.verbose = o.verbose != 0;
    request.quiet = o.quiet != 0;
    request.ignorePaths = o.ignorePaths != 0;
    request.recurse = o.recurse != 0;
    request.update = o.update != 0;
    request.freshen = o.freshen != 0;
    request.latestTime = o.latestTime != 0;
    if (o.encrypt != 0) {
      if (request.update || request.freshen) {
        Print(callbacks, "error: encryption cannot be combined with update or freshen\n");
        return ZP_ERR_UNSUPPORTED;
      }
      request.password = AskPassword(callbacks, archivePath);
      if (request.password.Empty()) {
        Print(callbacks, "error: encryption was asked for, but the password supplier gave no password\n");
        return ZP_ERR_ARGS;
      }
    }
    if (request.level < 0) {
      Print(callbacks, levelAsked < 0 ? std::string("error: the run record is too short to hold the level\n")
                                      : "error: compression level " + std::to_string(levelAsked) + " is not 0 to 12\n");
      return ZP_ERR_UNSUPPORTED;
    }
    zp::Reporter reporter([&callbacks](const std::string& text) { return Print(callbacks, text); });
    reporter.Account() = std::move(account);
    int32_t rc = zp::RunArchive(request, reporter);
    WriteRunRecord(reporter.Account(), run);
    return rc;
  }
}

int32_t GuardedArchive(int32_t count, char* archivePath, char** names, ZpRunRecord* run) noexcept {
  const ZpCallbacks callbacks = State().callbacks;
  return Guarded(callbacks, [&] { return Archive(callbacks, count, archivePath, names, run); });
}

}  // namespace

extern "C" {

ZP_EXPORT int32_t ZP_CALL ZpInit(const ZpCallbacks* callbacks) {
  State().callbacks = callbacks != nullptr ? *callbacks : ZpCallbacks{};
  return 1;
}

ZP_EXPORT int32_t ZP_CALL ZpSetOptions(ZpOptions* options) {
  ThreadState& state = State();
  state.options = options != nullptr ? *options : ZpOptions{};
  state.options.rootDirectory = nullptr;
  state.options.date = nullptr;
  if (options != nullptr) options->encryptionAvailable = 1;
  // Copying the root directory's text is the one step that may fail (out of
  // memory); the root is then taken as the current folder's, and ZpArchive
  // refuses the run rather than resolve names against another folder.
  try {
    state.rootDirectory = options != nullptr && options->rootDirectory != nullptr ? options->rootDirectory : "";
    state.rootLost = false;
  } catch (...) {
    state.rootDirectory.clear();
    state.rootLost = true;
  }
  return 1;
}

ZP_EXPORT int32_t ZP_CALL ZpArchive(int32_t count, char* archivePath, char** names) {
  return GuardedArchive(count, archivePath, names, nullptr);
}

ZP_EXPORT int32_t ZP_CALL ZpArchiveEx(int32_t count, char* archivePath, char** names, ZpRunRecord* run) {
  return GuardedArchive(count, archivePath, names, run);
}

}  // extern "C"
