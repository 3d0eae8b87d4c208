// One archive run as the engine sees it, after the C records are read.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crypto.h"
#include "message_text.h"

namespace zp {

struct ArchiveRequest {
  std::string archivePath;
  std::vector<std::string> names;
  std::string rootDirectory;  // relative names are taken from here
  bool systemAndHidden = false;
  bool noFolderEntries = false;
  bool verbose = false;
  bool quiet = false;
  bool ignorePaths = false;
  bool recurse = false;
  bool update = false;
  bool freshen = false;
  bool latestTime = false;
  int level = 6;
  unsigned workers = 0;  // 0: one per usable CPU
  bool verify = true;          // read the new archive back before it takes its name
  bool skipUnchanged = false;  // leave an archive that already lists exactly these entries
  bool checkUnchanged = false;  // skip only when every entry's data also passes its CRC
  // Exclude patterns (see pathrules/exclude_rules.h), matched against each
  // entry's path relative to the deepest folder that holds every name.
  std::vector<std::string> excludes;
  bool dryRun = false;         // count what the archive would hold; write nothing
  crypto::SecretText password; // not empty: every file entry is encrypted with AES-256 (aes_entry.h)
};

// Why an entry was left out by a rule of the run rather than by a failure.
// Such entries are counted and named, never warnings.
enum class LeftOutRule { kHidden, kFolderLink, kExcluded };
constexpr int kLeftOutRules = 3;
// The rule as callers read it.
inline const char* RuleName(LeftOutRule rule) {
  switch (rule) {
    case LeftOutRule::kHidden:
      return "hidden";
    case LeftOutRule::kFolderLink:
      return "link to a folder";
    case LeftOutRule::kExcluded:
      return "excluded";
  }
  return "excluded";
}

// What the caller is told besides the result: the figures of the run and,
// as they happen, every file left out and the bytes done.
struct RunAccount {
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t bytesRead = 0;
  uint64_t bytesWritten = 0;
  uint64_t leftOut = 0;
  uint64_t bytesTotal = 0;  // source bytes planned for the archive
  uint64_t bytesDone = 0;
  bool unchanged = false;
  uint64_t leftOutByRule[kLeftOutRules] = {};  // by LeftOutRule
  uint64_t changedWhileRead = 0;  // files archived as read while they changed size
  std::function<void(const std::string& path, const std::string& reason)> onLeftOut;
  std::function<void(const std::string& path, const std::string& rule)> onLeftOutByRule;
  std::function<void(uint64_t done, uint64_t total)> onProgress;
};

// Passes the engine's messages to the caller's sink on the calling thread,
// and keeps the sink called at least every 100 ms during long work: the work
// calls Tick between small steps, and a tick sends an empty message once
// kTickInterval (50 ms) has passed since the last message, which leaves the
// other 50 ms for the step between two ticks.  Once the sink has asked to
// stop, every further call answers false.
class Reporter {
 public:
  using Sink = std::function<bool(const std::string&)>;  // false: stop
  explicit Reporter(Sink sink) : sink_(std::move(sink)) {}

  // One line; control characters and invalid UTF-8 in names are escaped,
  // and a line too long for the caller is cut (see message_text.h).
  bool Line(const std::string& text) { return Send(MessageLine(text)); }
  // A file or folder the archive is made without: the warning line that
  // names it, and the caller's account.
  bool LeftOut(const std::string& path, const std::string& reason, const std::string& line) {
    ++account_.leftOut;
    if (account_.onLeftOut) account_.onLeftOut(path, reason);
    return Line(line);
  }
  // A file or folder left out by a rule of the run (hidden, a link to a
  // folder, excluded): counted, handed to the caller, and named in a line of
  // its own unless `quiet`; not a warning.
  bool LeftOutByRule(const std::string& path, LeftOutRule rule, const std::string& why, bool quiet) {
    ++account_.leftOutByRule[static_cast<int>(rule)];
    if (account_.onLeftOutByRule) account_.onLeftOutByRule(path, RuleName(rule));
    return quiet ? Tick() : Line("left out by rule (" + why + "): " + path);
  }
  // A file archived, or an archive made, with a warning of its own (a file
  // that changed while it was read, a folder that could not be flushed): the
  // warning line, and the caller's list of warnings; nothing is left out.
  bool Warning(const std::string& path, const std::string& reason, const std::string& line) {
    if (account_.onLeftOut) account_.onLeftOut(path, reason);
    return Line(line);
  }
  // Source bytes archived so far; the caller hears of them at once.
  void Progress(uint64_t moreBytes) {
    account_.bytesDone += moreBytes;
    if (account_.onProgress) account_.onProgress(account_.bytesDone, account_.bytesTotal);
  }
  RunAccount& Account() { return account_; }
  // An empty message when kTickInterval has passed since the last message.
  bool Tick() {
    if (std::chrono::steady_clock::now() - last_ < kTickInterval) return !stopped_;
    return Send(std::string());
  }
  bool Stopped() const { return stopped_; }

  static constexpr std::chrono::milliseconds kTickInterval{50};

 private:
  bool Send(const std::string& text) {
    last_ = std::chrono::steady_clock::now();
    if (stopped_) return false;
    if (sink_ && !sink_(text)) stopped_ = true;
    return !stopped_;
  }

  Sink sink_;
  RunAccount account_;
  bool stopped_ = false;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace zp
