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

// Matches the request's names; ZP_OK, or the code the run ends with.
int PlanRun(const ArchiveRequest& request, const std::vector<os::FileId>& exclude, Reporter& reporter,
            Plan& plan) {
  if (!BuildPlan(request, exclude, reporter, plan)) return ZP_ERR_CANCELLED;
  if (!plan.failure.empty()) {
    reporter.Line("error: " + plan.failure + "; no archive was written");
    return ZP_ERR_READ;
  }
  if (plan.entries.empty()) {
    reporter.Line("error: nothing to archive");
    return ZP_ERR_NOTHING;
  }
  return ZP_OK;
}

// Skip-unchanged: true when the archive already lists exactly the planned
// entries and is left as it is.
bool LeaveUnchanged(const ArchiveRequest& request, const Plan& plan, Reporter& reporter) {
  std::string difference;
  if (!ArchiveHoldsExactly(request.archivePath, plan, difference)) {
    if (request.verbose) reporter.Line("changed: " + difference);
    return false;
  }
  RunAccount& account = reporter.Account();
  account.unchanged = true;
  for (const PlannedEntry& e : plan.entries) ++(e.isFolder ? account.folders : account.files);
  reporter.Line("unchanged: the archive already holds exactly these entries");
  return true;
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
int Finish(int rc, Reporter& reporter, int skipped, int changed = 0, bool warned = false) {
  if (rc != ZP_OK) return rc;
  if (skipped > 0)
    reporter.Line("warning: " + std::to_string(skipped) + (skipped == 1 ? " file was" : " files were") +
                  " left out; the archive was made without them");
  return skipped > 0 || changed > 0 || warned ? ZP_WARN_SKIPPED : ZP_OK;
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
  return Finish(written.rc, reporter, plan.skipped + written.leftOut, written.changed);
}

int RunArchive(const ArchiveRequest& request, Reporter& reporter, const RunHooks& hooks) {
  Target target;
  if (int rc = ExamineTarget(request, reporter, target); rc != ZP_OK) return rc;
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
    return Finish(ZP_OK, reporter, plan.skipped);
  const MergedEntries merged = MergeWithOld(request, plan, old.get());
  if (old && merged.changes == 0) {
    reporter.Line("nothing to update: the archive is up to date");
    return Finish(ZP_OK, reporter, plan.skipped);
  }

  WriteOutcome written = WriteIntoTemporary(request, reporter, plan, old.get(), merged.slots, sink, hooks);
  if (written.rc == ZP_OK && request.verify)
    written.rc = VerifyWritten(sink, written.written, WorkerCount(request), reporter, written.error);
  if (reporter.Stopped()) written.rc = ZP_ERR_CANCELLED;
  if (written.rc == ZP_OK) old.reset();  // let go of the older archive before replacing it
  if (int rc = CommitOrDiscard(written.rc, written.error, target.path, sink, reporter); rc != ZP_OK) return rc;
  const bool warned = WarnOfUnflushedFolder(sink, target.path, reporter);
  if (request.latestTime && written.newest > 0) os::SetModificationTime(target.path, written.newest);
  return Finish(ZP_OK, reporter, plan.skipped + written.leftOut, written.changed, warned);
}

}  // namespace zp
