// One engine run tells this story: look at the archive's path, read the
// older archive for update and freshen, create the temporary file, match the
// names, leave an unchanged archive alone, merge with the older archive,
// write the entries, check them read back, give the archive its name (or
// leave nothing behind), and stamp its time.  Each step below is one of
// these and returns what it found; RunArchive reads as that story.
#include "archive.h"

#include <memory>

#include "entry_writer.h"
#include "merge.h"
#include "old_archive.h"
#include "plan.h"
#include "tampering_sink.h"
#include "unchanged.h"
#include "verify.h"
#include "zip32.h"

namespace zp {
namespace {

// The archive's path as the run found it before writing.
struct Target {
  std::string path;
  bool exists = false;
  os::FileId id;  // of the older archive, when there is one
};

// The path may name an older archive or nothing yet, never a folder.
int ExamineTarget(const ArchiveRequest& request, Reporter& reporter, Target& target) {
  target.path = request.archivePath;
  os::FileInfo info;
  std::string error;
  target.exists = os::Stat(target.path, info, error);
  if (target.exists && info.isFolder) {
    reporter.Line("error: cannot write the archive " + target.path + ": it is a folder");
    return ZP_ERR_WRITE;
  }
  target.id = info.id;
  return ZP_OK;
}

// Update and freshen read the older archive before anything else; freshen
// needs one.  `old` stays null for every other run, and for an update that
// makes a new archive.
int OpenOldArchive(const ArchiveRequest& request, const Target& target, Reporter& reporter,
                   std::unique_ptr<OldArchive>& old) {
  if (!request.update && !request.freshen) return ZP_OK;
  if (!target.exists) {
    if (!request.freshen) return ZP_OK;
    reporter.Line("error: there is no archive " + target.path + " to freshen");
    return ZP_ERR_ARCHIVE;
  }
  old = std::make_unique<OldArchive>();
  std::string error;
  if (!old->Open(target.path, error)) {
    reporter.Line("error: cannot update " + target.path + ": " + error);
    return ZP_ERR_ARCHIVE;
  }
  return ZP_OK;
}

int CreateTemporary(const Target& target, Reporter& reporter, FileSink& sink) {
  if (sink.Create(target.path)) return ZP_OK;
  reporter.Line("error: cannot create the archive " + target.path + ": " + sink.Error());
  return ZP_ERR_WRITE;
}

// Why a run found nothing to archive when the run's rules left out all it
// found: empty when they left out nothing.
std::string OnlyLeftOutByRule(const RunAccount& account) {
  const uint64_t hidden = account.leftOutByRule[static_cast<int>(LeftOutRule::kHidden)];
  const uint64_t links = account.leftOutByRule[static_cast<int>(LeftOutRule::kFolderLink)];
  const uint64_t excluded = account.leftOutByRule[static_cast<int>(LeftOutRule::kExcluded)];
  if (hidden + links + excluded == 0) return "";
  if (links + excluded == 0)
    return ": it holds only hidden entries (" + std::to_string(hidden) + "), which are left out";
  std::string counts;
  auto add = [&counts](uint64_t n, const std::string& what) {
    if (n > 0) counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  add(hidden, "hidden");
  add(links, links == 1 ? "link to a folder" : "links to folders");
  add(excluded, "excluded");
  return ": everything it holds is left out by rule (" + counts + ")";
}

// Matches the request's names; ZP_OK, or the code the run ends with.
int PlanRun(const ArchiveRequest& request, const std::vector<os::FileId>& exclude, Reporter& reporter,
            Plan& plan) {
  if (!BuildPlan(request, exclude, reporter, plan)) return ZP_ERR_CANCELLED;
  if (!plan.failure.empty()) {
    reporter.Line("error: " + plan.failure + "; no archive was written");
    return ZP_ERR_READ;
  }
  if (plan.entries.empty()) {
    reporter.Line("error: nothing to archive" + OnlyLeftOutByRule(reporter.Account()));
    return ZP_ERR_NOTHING;
  }
  return ZP_OK;
}

// Skip-unchanged: true when the archive already lists exactly the planned
// entries and is left as it is.
bool LeaveUnchanged(const ArchiveRequest& request, const Plan& plan, Reporter& reporter) {
  std::string difference;
  if (!ArchiveHoldsExactly(request.archivePath, plan, request.checkUnchanged, reporter, difference)) {
    if (request.verbose) reporter.Line("changed: " + difference);
    return false;
  }
  RunAccount& account = reporter.Account();
  account.unchanged = true;
  for (const PlannedEntry& e : plan.entries) ++(e.isFolder ? account.folders : account.files);
  reporter.Line("unchanged: the archive already holds exactly these entries");
  return true;
}

// Update and freshen with nothing newer leave the older archive as it is,
// but only once every entry's data has passed its CRC: a damaged archive is
// never called up to date.
int CheckUnchangedOld(OldArchive& old, const std::string& path, Reporter& reporter) {
  std::string error;
  int rc = old.CheckEntries(reporter, error);
  if (rc == ZP_ERR_ARCHIVE) reporter.Line("error: cannot update " + path + ": " + error);
  if (rc == ZP_ERR_CANCELLED) reporter.Line("cancelled: the archive was left as it was");
  return rc;
}

// The entries go into the temporary file, through a test's tampering sink
// when one is hooked in.
WriteOutcome WriteIntoTemporary(const ArchiveRequest& request, Reporter& reporter, const Plan& plan, OldArchive* old,
                                const std::vector<ArchiveSlot>& slots, FileSink& sink, const RunHooks& hooks) {
  if (!hooks.tamper) return WriteEntries(request, reporter, plan, old, slots, sink, hooks.onPiece);
  TamperingSink tampered(sink, hooks.tamper);
  return WriteEntries(request, reporter, plan, old, slots, tampered, hooks.onPiece);
}

// A complete archive takes its name; a failed or stopped run removes the
// temporary file, so that nothing of it is left, and says why.  Returns the
// run's code so far.
int CommitOrDiscard(int rc, std::string error, const std::string& target, FileSink& sink, Reporter& reporter) {
  if (rc == ZP_OK && !sink.Commit()) {
    error = sink.Error();
    rc = ZP_ERR_WRITE;
  }
  if (rc == ZP_OK) return rc;
  sink.Discard();
  if (rc == ZP_ERR_WRITE) reporter.Line("error: cannot write the archive " + target + ": " + error);
  if (rc == ZP_ERR_ARCHIVE) reporter.Line("error: cannot update " + target + ": " + error);
  if (rc == ZP_ERR_INTERNAL) reporter.Line("error: " + error + "; no archive was written");
  if (rc == ZP_ERR_CANCELLED) reporter.Line("cancelled: no archive was written");
  return rc;
}

// The archive has its name, but a folder that could not be flushed may lose
// that name in a power cut: the run says so and ends with a warning.
bool WarnOfUnflushedFolder(const FileSink& sink, const std::string& target, Reporter& reporter) {
  if (sink.FolderError().empty()) return false;
  std::string reason = "its folder could not be flushed to disk (" + sink.FolderError() + "); it may not survive a power cut";
  reporter.Warning(target, reason, "warning: the archive " + target + " was written, but " + reason);
  return true;
}

// What a run that made its archive returns: the warning code when anything
// was left out or changed while read, or when a warning of its own was given.
int Finish(int rc, Reporter& reporter, int skipped, int changed = 0, bool warned = false, int skippedFolders = 0) {
  if (rc != ZP_OK) return rc;
  reporter.Account().changedWhileRead = static_cast<uint64_t>(changed);
  if (skipped > 0) {
    const int files = skipped - skippedFolders;
    std::string what;
    if (files > 0) what = std::to_string(files) + (files == 1 ? " file" : " files");
    if (skippedFolders > 0)
      what += (what.empty() ? "" : " and ") + std::to_string(skippedFolders) +
              (skippedFolders == 1 ? " folder" : " folders");
    reporter.Line("warning: " + what + (skipped == 1 ? " was" : " were") + " left out; the archive was made without " +
                  (skipped == 1 ? "it" : "them"));
  }
  return skipped > 0 || changed > 0 || warned ? ZP_WARN_SKIPPED : ZP_OK;
}

// A dry run: what the archive would hold, counted without creating a file.
int CountOnly(const ArchiveRequest& request, const Target& target, Reporter& reporter) {
  std::vector<os::FileId> exclude;
  if (target.exists) exclude.push_back(target.id);
  Plan plan;
  if (int rc = PlanRun(request, exclude, reporter, plan); rc != ZP_OK) return rc;
  RunAccount& account = reporter.Account();
  for (const PlannedEntry& e : plan.entries) {
    ++(e.isFolder ? account.folders : account.files);
    if (!e.isFolder) account.bytesRead += e.info.size;
  }
  return Finish(ZP_OK, reporter, plan.skipped);
}

}  // namespace

int WriteArchiveTo(const ArchiveRequest& request, Reporter& reporter, ArchiveSink& sink) {
  Plan plan;
  if (int rc = PlanRun(request, {}, reporter, plan); rc != ZP_OK) return rc;
  const MergedEntries merged = MergeWithOld(request, plan, nullptr);
  WriteOutcome written = WriteEntries(request, reporter, plan, nullptr, merged.slots, sink, {});
  if (written.rc == ZP_ERR_WRITE) reporter.Line("error: cannot write the archive: " + written.error);
  if (written.rc == ZP_ERR_INTERNAL) reporter.Line("error: " + written.error);
  if (reporter.Stopped()) written.rc = ZP_ERR_CANCELLED;
  return Finish(written.rc, reporter, plan.skipped + written.leftOut, written.changed, false, plan.skippedFolders);
}

int RunArchive(const ArchiveRequest& request, Reporter& reporter, const RunHooks& hooks) {
  Target target;
  if (int rc = ExamineTarget(request, reporter, target); rc != ZP_OK) return rc;
  if (request.dryRun) return CountOnly(request, target, reporter);
  std::unique_ptr<OldArchive> old;
  if (int rc = OpenOldArchive(request, target, reporter, old); rc != ZP_OK) return rc;

  // The temporary file exists before anything is matched, so that neither it
  // nor the archive it replaces is ever added to itself.
  FileSink sink(SinkFaults{hooks.failWriteAfter, hooks.failWriteNumber});
  if (int rc = CreateTemporary(target, reporter, sink); rc != ZP_OK) return rc;
  std::vector<os::FileId> exclude{sink.Id()};
  if (target.exists) exclude.push_back(target.id);

  Plan plan;
  if (int rc = PlanRun(request, exclude, reporter, plan); rc != ZP_OK) return rc;
  if (request.skipUnchanged && target.exists && LeaveUnchanged(request, plan, reporter))
    return Finish(ZP_OK, reporter, plan.skipped, 0, false, plan.skippedFolders);
  if (reporter.Stopped()) return CommitOrDiscard(ZP_ERR_CANCELLED, std::string(), target.path, sink, reporter);
  const MergedEntries merged = MergeWithOld(request, plan, old.get());
  if (old && merged.changes == 0) {
    if (int rc = CheckUnchangedOld(*old, target.path, reporter); rc != ZP_OK) return rc;
    reporter.Line("nothing to update: the archive is up to date");
    return Finish(ZP_OK, reporter, plan.skipped, 0, false, plan.skippedFolders);
  }

  WriteOutcome written = WriteIntoTemporary(request, reporter, plan, old.get(), merged.slots, sink, hooks);
  if (written.rc == ZP_OK && request.verify)
    written.rc = VerifyWritten(sink, written.written, WorkerCount(request), reporter, written.error,
                               request.password.Text(), written.keys.get());
  if (reporter.Stopped()) written.rc = ZP_ERR_CANCELLED;
  if (written.rc == ZP_OK) old.reset();  // let go of the older archive before replacing it
  if (int rc = CommitOrDiscard(written.rc, written.error, target.path, sink, reporter); rc != ZP_OK) return rc;
  const bool warned = WarnOfUnflushedFolder(sink, target.path, reporter);
  if (request.latestTime && written.newest > 0) os::SetModificationTime(target.path, written.newest);
  return Finish(ZP_OK, reporter, plan.skipped + written.leftOut, written.changed, warned, plan.skippedFolders);
}

}  // namespace zp
