#include "archive.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <zlib.h>

#include "entry_header.h"
#include "old_archive.h"
#include "pipeline.h"
#include "plan.h"
#include "tampering_sink.h"
#include "unchanged.h"
#include "verify.h"
#include "zip32.h"
#include "zip_writer.h"

namespace zp {
namespace {

unsigned WorkerCount(const ArchiveRequest& request) {
  return request.workers != 0 ? request.workers : os::UsableCpuCount();
}

std::string Percent(uint64_t raw, uint64_t packed) {
  if (raw == 0 || packed >= raw) return "0%";
  return std::to_string((raw - packed) * 100 / raw) + "%";
}

// What goes into the new archive, in order: an entry of the old archive
// copied as it is, or a planned entry made from its file.
struct Step {
  bool copyOld;
  size_t index;        // into the old archive's entries, or the plan's
  bool replaces;       // a planned entry that takes an old entry's place
};

class Writer {
 public:
  Writer(const ArchiveRequest& request, Reporter& reporter, const Plan& plan, OldArchive* old,
         std::vector<Step> steps)
      : request_(request), reporter_(reporter), plan_(plan), old_(old), steps_(std::move(steps)) {}

  // Returns a ZpResult code; `error` explains a failure.
  int Write(ArchiveSink& sink, std::string& error, int64_t& newest) {
    std::vector<size_t> jobOf(plan_.entries.size(), SIZE_MAX);
    for (const Step& s : steps_) {
      if (s.copyOld) continue;
      const PlannedEntry& e = plan_.entries[s.index];
      if (e.isFolder) continue;
      jobOf[s.index] = jobs_.size();
      jobs_.push_back(FileJob{e.sourcePath, e.info.size});
      reporter_.Account().bytesTotal += e.info.size;
    }
    Pipeline pipeline(WorkerCount(request_), request_.level);
    if (pieceHook_) pipeline.SetPieceHook(pieceHook_);
    pipeline.Start(jobs_);
    ZipWriter zip(sink);
    if (!zip.Open()) {
      error = zip.Error();
      return ZP_ERR_WRITE;
    }
    for (const Step& s : steps_) {
      if (s.copyOld) {
        const OldArchive::Entry& e = old_->Entries()[s.index];
        if (int rc = old_->CopyEntry(s.index, zip, reporter_, error); rc != ZP_OK) return rc;
        newest = std::max(newest, e.mtime);
        ++(e.name.ends_with('/') ? reporter_.Account().folders : reporter_.Account().files);
        if (request_.verbose) reporter_.Line("keeping: " + e.name);
        continue;
      }
      const PlannedEntry& e = plan_.entries[s.index];
      int rc = e.isFolder ? WriteFolder(zip, e) : WriteFile(zip, pipeline, jobOf[s.index], e, s.replaces);
      if (rc != ZP_OK) {
        error = error_;
        return rc;
      }
      if (written_) newest = std::max(newest, e.info.mtime);
      if (!reporter_.Tick()) return ZP_ERR_CANCELLED;
    }
    pipeline.Stop();
    if (!zip.Close()) {
      error = zip.Error();
      return ZP_ERR_WRITE;
    }
    writtenEntries_ = zip.TakeWritten();
    reporter_.Account().bytesWritten = sink.Size();
    return ZP_OK;
  }

  int skipped() const { return skipped_; }
  int changed() const { return changed_; }
  void SetPieceHook(std::function<void(size_t)> hook) { pieceHook_ = std::move(hook); }
  const std::vector<WrittenEntry>& writtenEntries() const { return writtenEntries_; }

 private:
  int WriteFolder(ZipWriter& zip, const PlannedEntry& e) {
    written_ = false;
    if (!zip.BeginEntry(HeaderFor(e, kMethodStored)) || !zip.EndEntry(0, 0)) return WriteFailed(zip);
    written_ = true;
    ++reporter_.Account().folders;
    if (!request_.quiet && !reporter_.Line("adding: " + e.entryName)) return ZP_ERR_CANCELLED;
    return ZP_OK;
  }

  int WriteFile(ZipWriter& zip, Pipeline& pipeline, size_t job, const PlannedEntry& e, bool replaces) {
    written_ = false;
    size_t first = pipeline.FirstPiece(job);
    size_t count = pipeline.PieceCount(job);
    int rc = ZP_OK;
    PieceResult* head = Wait(pipeline, first, rc);
    if (head == nullptr) return rc;
    if (!head->ok) {
      ++skipped_;
      std::string reason = head->error;
      pipeline.SkipJob(job);
      for (size_t k = 0; k < count; ++k) {
        if (k > 0 && Wait(pipeline, first + k, rc) == nullptr) return rc;
        pipeline.Release(first + k);
      }
      if (!reporter_.LeftOut(e.sourcePath, reason, "warning: cannot read " + e.sourcePath + ": " + reason + " (left out)"))
        return ZP_ERR_CANCELLED;
      return ZP_OK;
    }
    uint16_t method = head->stored ? kMethodStored : kMethodDeflated;
    if (!zip.BeginEntry(HeaderFor(e, method))) return WriteFailed(zip);
    uint64_t raw = 0, packed = 0;
    uint32_t crc = 0;
    bool grew = false;
    for (size_t k = 0; k < count; ++k) {
      PieceResult* piece = k == 0 ? head : Wait(pipeline, first + k, rc);
      if (piece == nullptr) return rc;
      if (!piece->ok) {
        error_ = "cannot read " + e.sourcePath + " part way through: " + piece->error;
        reporter_.Line("error: " + error_);
        return ZP_ERR_READ;
      }
      if (!zip.WritePiece(piece->data.data(), piece->dataSize, piece->rawSize, piece->crc)) return WriteFailed(zip);
      crc = k == 0 ? piece->crc : static_cast<uint32_t>(crc32_combine(crc, piece->crc, static_cast<z_off_t>(piece->rawSize)));
      raw += piece->rawSize;
      packed += piece->dataSize;
      grew = grew || piece->grew;
      reporter_.Progress(piece->rawSize);
      pipeline.Release(first + k);
    }
    if (!zip.EndEntry(raw, crc)) return WriteFailed(zip);
    written_ = true;
    if (raw != e.info.size || grew) {
      // The entry holds exactly the bytes read; the file itself was changing.
      ++changed_;
      std::string line = "warning: " + e.sourcePath +
                         (grew ? " grew while it was read; the archive holds its first " + std::to_string(raw) + " bytes"
                               : " shrank from " + std::to_string(e.info.size) + " to " + std::to_string(raw) +
                                     " bytes while it was read; the archive holds the bytes read");
      if (!reporter_.Line(line)) return ZP_ERR_CANCELLED;
    }
    ++reporter_.Account().files;
    reporter_.Account().bytesRead += raw;
    if (!request_.quiet) {
      std::string line = std::string(replaces ? "updating: " : "adding: ") + e.entryName + " (" +
                         (method == kMethodStored ? "stored " : "deflated ") + Percent(raw, packed);
      if (request_.verbose) line += ", " + std::to_string(raw) + " -> " + std::to_string(packed) + " bytes";
      if (!reporter_.Line(line + ")")) return ZP_ERR_CANCELLED;
    }
    return ZP_OK;
  }

  // Waits for a piece, keeping the message sink called while it waits.
  // Null when the run ends instead, with `rc` saying why.
  PieceResult* Wait(Pipeline& pipeline, size_t seq, int& rc) {
    for (;;) {
      if (PieceResult* r = pipeline.WaitFor(seq, Reporter::kTickInterval)) return r;
      std::string why;
      if (pipeline.Failed(why)) {
        error_ = "internal failure while compressing: " + why;
        rc = ZP_ERR_INTERNAL;
        return nullptr;
      }
      if (!reporter_.Tick()) {
        rc = ZP_ERR_CANCELLED;
        return nullptr;
      }
    }
  }

  int WriteFailed(ZipWriter& zip) {
    error_ = zip.Error();
    return ZP_ERR_WRITE;
  }

  const ArchiveRequest& request_;
  Reporter& reporter_;
  const Plan& plan_;
  OldArchive* old_;
  std::vector<Step> steps_;
  std::vector<FileJob> jobs_;
  std::vector<WrittenEntry> writtenEntries_;
  std::string error_;
  int skipped_ = 0;
  int changed_ = 0;
  bool written_ = false;
  std::function<void(size_t)> pieceHook_;
};

// True when the file is newer than the archive's entry.
bool IsNewer(const PlannedEntry& file, const OldArchive::Entry& entry) {
  if (entry.hasExactTime) return file.info.mtime > entry.mtime;
  return ZipWriter::DosTime(file.info.mtime) > entry.header.dosTime;
}

// Merges the plan with an old archive for update and freshen: old entries
// keep their places, newer files replace them there, and (update only) files
// the archive does not hold follow at the end.
std::vector<Step> MergeSteps(const ArchiveRequest& request, const Plan& plan, const OldArchive* old,
                             size_t& changes) {
  std::vector<Step> steps;
  changes = 0;
  if (old == nullptr) {
    for (size_t i = 0; i < plan.entries.size(); ++i) steps.push_back(Step{false, i, false});
    changes = plan.entries.size();
    return steps;
  }
  std::map<std::string, size_t> planned;
  for (size_t i = 0; i < plan.entries.size(); ++i) planned.emplace(plan.entries[i].entryName, i);
  std::vector<bool> used(plan.entries.size(), false);
  for (size_t k = 0; k < old->Entries().size(); ++k) {
    const OldArchive::Entry& entry = old->Entries()[k];
    auto it = planned.find(entry.name);
    if (it != planned.end()) {
      used[it->second] = true;
      const PlannedEntry& file = plan.entries[it->second];
      if (!file.isFolder && IsNewer(file, entry)) {
        steps.push_back(Step{false, it->second, true});
        ++changes;
        continue;
      }
    }
    steps.push_back(Step{true, k, false});
  }
  if (request.update) {
    for (size_t i = 0; i < plan.entries.size(); ++i) {
      if (used[i]) continue;
      steps.push_back(Step{false, i, false});
      ++changes;
    }
  }
  return steps;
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

}  // namespace

int WriteArchiveTo(const ArchiveRequest& request, Reporter& reporter, ArchiveSink& sink) {
  Plan plan;
  if (int rc = PlanRun(request, {}, reporter, plan); rc != ZP_OK) return rc;
  size_t changes = 0;
  Writer writer(request, reporter, plan, nullptr, MergeSteps(request, plan, nullptr, changes));
  std::string error;
  int64_t newest = 0;
  int rc = writer.Write(sink, error, newest);
  if (rc == ZP_ERR_WRITE) reporter.Line("error: cannot write the archive: " + error);
  if (rc == ZP_ERR_INTERNAL) reporter.Line("error: " + error);
  if (reporter.Stopped()) rc = ZP_ERR_CANCELLED;
  return Finish(rc, reporter, plan.skipped + writer.skipped(), writer.changed());
}

int RunArchive(const ArchiveRequest& request, Reporter& reporter, const RunHooks& hooks) {
  const std::string& target = request.archivePath;
  os::FileInfo targetInfo;
  std::string error;
  bool targetExists = os::Stat(target, targetInfo, error);
  if (targetExists && targetInfo.isFolder) {
    reporter.Line("error: cannot write the archive " + target + ": it is a folder");
    return ZP_ERR_WRITE;
  }

  std::unique_ptr<OldArchive> old;
  if (request.update || request.freshen) {
    if (!targetExists) {
      if (request.freshen) {
        reporter.Line("error: there is no archive " + target + " to freshen");
        return ZP_ERR_ARCHIVE;
      }
    } else {
      old = std::make_unique<OldArchive>();
      if (!old->Open(target, error)) {
        reporter.Line("error: cannot update " + target + ": " + error);
        return ZP_ERR_ARCHIVE;
      }
    }
  }

  // The temporary file exists before anything is matched, so that neither it
  // nor the archive it replaces is ever added to itself.
  FileSink sink(SinkFaults{hooks.failWriteAfter, hooks.failWriteNumber});
  if (!sink.Create(target)) {
    reporter.Line("error: cannot create the archive " + target + ": " + sink.Error());
    return ZP_ERR_WRITE;
  }
  std::vector<os::FileId> exclude{sink.Id()};
  if (targetExists) exclude.push_back(targetInfo.id);

  Plan plan;
  if (int rc = PlanRun(request, exclude, reporter, plan); rc != ZP_OK) return rc;
  if (request.skipUnchanged && targetExists && LeaveUnchanged(request, plan, reporter))
    return Finish(ZP_OK, reporter, plan.skipped);
  size_t changes = 0;
  std::vector<Step> steps = MergeSteps(request, plan, old.get(), changes);
  if (old && changes == 0) {
    reporter.Line("nothing to update: the archive is up to date");
    return Finish(ZP_OK, reporter, plan.skipped);
  }

  Writer writer(request, reporter, plan, old.get(), std::move(steps));
  writer.SetPieceHook(hooks.onPiece);
  int64_t newest = 0;
  int rc;
  if (hooks.tamper) {
    TamperingSink tampered(sink, hooks.tamper);
    rc = writer.Write(tampered, error, newest);
  } else {
    rc = writer.Write(sink, error, newest);
  }
  if (rc == ZP_OK && request.verify) rc = VerifyWritten(sink, writer.writtenEntries(), WorkerCount(request), reporter, error);
  if (reporter.Stopped()) rc = ZP_ERR_CANCELLED;
  if (rc == ZP_OK) {
    old.reset();  // let go of the old archive before replacing it
    if (!sink.Commit()) {
      error = sink.Error();
      rc = ZP_ERR_WRITE;
    }
  }
  if (rc != ZP_OK) {
    sink.Discard();
    if (rc == ZP_ERR_WRITE) reporter.Line("error: cannot write the archive " + target + ": " + error);
    if (rc == ZP_ERR_ARCHIVE) reporter.Line("error: cannot update " + target + ": " + error);
    if (rc == ZP_ERR_INTERNAL) reporter.Line("error: " + error + "; no archive was written");
    if (rc == ZP_ERR_CANCELLED) reporter.Line("cancelled: no archive was written");
    return rc;
  }
  bool warned = !sink.FolderError().empty();
  if (warned)
    reporter.Line("warning: the archive " + target + " was written, but its folder could not be flushed to disk (" +
                  sink.FolderError() + "); it may not survive a power cut");
  if (request.latestTime && newest > 0) os::SetModificationTime(target, newest);
  return Finish(ZP_OK, reporter, plan.skipped + writer.skipped(), writer.changed(), warned);
}

}  // namespace zp
