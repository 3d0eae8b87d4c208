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

namespace {

struct ThreadState {
  ZpCallbacks callbacks{};
  ZpOptions options{};
  std::string rootDirectory;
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
    {&ZpOptions::encrypt, "encryption"},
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

bool Print(const ZpCallbacks& callbacks, const std::string& text) {
  if (callbacks.print == nullptr) return true;
  return callbacks.print(text.data(), static_cast<int32_t>(text.size())) == 0;
}

int LevelOf(char byte) {
  if (byte == 0) return 6;
  if (byte >= 1 && byte <= 9) return byte;
  if (byte >= '1' && byte <= '9') return byte - '0';
  return -1;
}

// Whether the caller's record, `size` bytes long, holds the whole field that
// ends at `end`.
bool Holds(uint32_t size, size_t end) { return size >= end; }
#define ZP_FIELD_END(field) (offsetof(ZpRunRecord, field) + sizeof(ZpRunRecord::field))

// Reads the exclude patterns of a version 2 record; false with `problem` when
// they cannot be used.
bool ReadExcludes(const ZpRunRecord* run, zp::ArchiveRequest& request, std::string& problem) {
  if (!Holds(run->size, ZP_FIELD_END(excludeCount)) || run->excludeCount == 0) return true;
  if (run->excludes == nullptr) return problem = "the exclude patterns are missing", false;
  for (uint32_t i = 0; i < run->excludeCount; ++i) {
    if (run->excludes[i] == nullptr) return problem = "exclude pattern " + std::to_string(i) + " is missing", false;
    std::string pattern = run->excludes[i];
    if (!pathrules::IsValidExcludePattern(pattern, problem)) return false;
    request.excludes.push_back(std::move(pattern));
  }
  return true;
}

// Reads the part of the run record that the caller's version has.
bool ReadRunRecord(const ZpRunRecord* run, zp::ArchiveRequest& request, zp::RunAccount& account) {
  if (run == nullptr) return true;
  if (run->size < ZP_RUN_RECORD_MIN_SIZE || run->version == 0) return false;
  if (Holds(run->size, ZP_FIELD_END(leftOutByRule)) && run->leftOutByRule != nullptr) {
    account.onLeftOutByRule = [fn = run->leftOutByRule, context = run->context](const std::string& path,
                                                                                 const std::string& rule) {
      fn(context, path.c_str(), rule.c_str());
    };
  }
  ZpRunRecord r{};
  std::memcpy(&r, run, std::min<size_t>(run->size, sizeof r));
  request.verify = (r.flags & ZP_RUN_NO_VERIFY) == 0;
  request.skipUnchanged = (r.flags & ZP_RUN_SKIP_UNCHANGED) != 0;
  if (r.leftOut != nullptr) {
    account.onLeftOut = [fn = r.leftOut, context = r.context](const std::string& path, const std::string& reason) {
      fn(context, path.c_str(), reason.c_str());
    };
  }
  if (r.progress != nullptr) {
    account.onProgress = [fn = r.progress, context = r.context](uint64_t done, uint64_t total) {
      fn(context, done, total);
    };
  }
  return true;
}

// Writes the account back into as much of the record as the caller has.
void WriteRunRecord(const zp::RunAccount& account, ZpRunRecord* run) {
  if (run == nullptr || run->size < ZP_RUN_RECORD_MIN_SIZE) return;
  ZpRunRecord r{};
  std::memcpy(&r, run, std::min<size_t>(run->size, sizeof r));
  r.unchanged = account.unchanged ? 1 : 0;
  r.files = account.files;
  r.folders = account.folders;
  r.bytesRead = account.bytesRead;
  r.bytesWritten = account.bytesWritten;
  r.leftOutCount = account.leftOut;
  r.hiddenLeftOut = account.leftOutByRule[static_cast<int>(zp::LeftOutRule::kHidden)];
  r.linksLeftOut = account.leftOutByRule[static_cast<int>(zp::LeftOutRule::kFolderLink)];
  r.excludedLeftOut = account.leftOutByRule[static_cast<int>(zp::LeftOutRule::kExcluded)];
  r.changedWhileRead = account.changedWhileRead;
  std::memcpy(run, &r, std::min<size_t>(run->size, sizeof r));
}

int32_t Archive(int32_t count, char* archivePath, char** names, ZpRunRecord* run) {
  ThreadState& state = State();
  const ZpCallbacks callbacks = state.callbacks;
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
  int level = LevelOf(o.level);
  if (level < 0) {
    Print(callbacks, "error: compression level " + std::to_string(static_cast<int>(o.level)) + " is not 0 to 9\n");
    return ZP_ERR_UNSUPPORTED;
  }
  try {
    zp::ArchiveRequest request;
    zp::RunAccount account;
    if (!ReadRunRecord(run, request, account)) {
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
    request.level = level;
    zp::Reporter reporter([&callbacks](const std::string& text) { return Print(callbacks, text); });
    reporter.Account() = std::move(account);
    int32_t rc = zp::RunArchive(request, reporter);
    WriteRunRecord(reporter.Account(), run);
    return rc;
  } catch (const std::bad_alloc&) {
    Print(callbacks, "error: out of memory\n");
    return ZP_ERR_INTERNAL;
  } catch (const std::exception& e) {
    Print(callbacks, std::string("error: ") + e.what() + "\n");
    return ZP_ERR_INTERNAL;
  }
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
  state.rootDirectory = options != nullptr && options->rootDirectory != nullptr ? options->rootDirectory : "";
  state.options.rootDirectory = nullptr;
  state.options.date = nullptr;
  if (options != nullptr) options->encryptionAvailable = 0;
  return 1;
}

ZP_EXPORT int32_t ZP_CALL ZpArchive(int32_t count, char* archivePath, char** names) {
  return Archive(count, archivePath, names, nullptr);
}

ZP_EXPORT int32_t ZP_CALL ZpArchiveEx(int32_t count, char* archivePath, char** names, ZpRunRecord* run) {
  return Archive(count, archivePath, names, run);
}

}  // extern "C"
