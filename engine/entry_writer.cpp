#include "entry_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <zlib.h>

#include "aes_entry.h"
#include "entry_header.h"
#include "pipeline.h"
#include "zip32.h"

namespace zp {
namespace {

std::string Percent(uint64_t raw, uint64_t packed) {
  if (raw == 0 || packed >= raw) return "0%";
  return std::to_string((raw - packed) * 100 / raw) + "%";
}

// What writing one entry came to.
struct EntryResult {
  int rc = ZP_OK;            // ZP_OK, or the code the run ends with
  std::string error;         // why, for a failure not yet reported
  bool inArchive = true;     // false: a file that could not be read, left out
  bool changed = false;      // a file that grew or shrank while it was read
  int64_t mtime = 0;         // the entry's modification time

  static EntryResult Failure(int rc, std::string error = std::string()) {
    EntryResult r;
    r.rc = rc;
    r.error = std::move(error);
    return r;
  }
};

// The salts and keys of an encrypted archive's file entries, derived on
// threads of their own ahead of the writer: deriving (1000 rounds of
// PBKDF2-HMAC-SHA1 for every entry) costs about 2 ms an entry, more than
// compressing a small file, and would otherwise hold the one writer thread.
class KeyMaker {
 public:
  KeyMaker(const std::string& password, size_t count, unsigned threads) : password_(password), keys_(count) {
    ready_.assign(count, 0);
    for (unsigned i = 0; i < std::max(1u, threads) && i < count; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~KeyMaker() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  KeyMaker(const KeyMaker&) = delete;
  KeyMaker& operator=(const KeyMaker&) = delete;
  // The keys of file `index`, or null when not ready within `timeout`.
  const AesEntryKeys* WaitFor(size_t index, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!made_.wait_for(lock, timeout, [&] { return ready_[index] != 0; })) return nullptr;
    return &keys_[index];
  }

 private:
  void Work() {
    for (;;) {
      size_t index = next_.fetch_add(1);
      if (index >= keys_.size() || stop_) return;
      DeriveWritingKeys(password_, keys_[index]);
      {
        std::lock_guard lock(mutex_);
        ready_[index] = 1;
      }
      made_.notify_all();
    }
  }

  const std::string& password_;
  std::vector<AesEntryKeys> keys_;
  std::vector<char> ready_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable made_;
  std::vector<std::thread> threads_;
};

// The entries of one archive, written in order while the pipeline
// compresses the files ahead of the writer.
class EntryWriter {
 public:
  EntryWriter(const ArchiveRequest& request, Reporter& reporter, const Plan& plan, OldArchive* old,
              const std::vector<ArchiveSlot>& slots)
      : request_(request), reporter_(reporter), plan_(plan), old_(old), slots_(slots) {}

  WriteOutcome Write(ArchiveSink& sink, const std::function<void(size_t)>& pieceHook) {
    WriteOutcome outcome;
    std::vector<FileJob> jobs;
    std::vector<size_t> jobOf = QueueFiles(jobs);
    Pipeline pipeline(WorkerCount(request_), request_.level, request_.verify);
    if (pieceHook) pipeline.SetPieceHook(pieceHook);
    pipeline.Start(jobs);
    if (!request_.password.Empty()) {
      keys_ = std::make_shared<AesKeyCache>();
      keyMaker_ = std::make_unique<KeyMaker>(request_.password.Text(), jobs.size(), WorkerCount(request_));
    }
    ZipWriter zip(sink);
    if (!zip.Open()) return Failed(outcome, ZP_ERR_WRITE, zip.Error());
    for (const ArchiveSlot& slot : slots_) {
      EntryResult r;
      if (slot.copyOld) {
        r = CopyOld(zip, slot.index);
      } else {
        const PlannedEntry& e = plan_.entries[slot.index];
        r = e.isFolder ? WriteFolder(zip, e) : WriteFile(zip, pipeline, jobOf[slot.index], e, slot.replaces);
      }
      if (r.rc != ZP_OK) return Failed(outcome, r.rc, r.error);
      if (r.inArchive) outcome.newest = std::max(outcome.newest, r.mtime);
      if (!r.inArchive) ++outcome.leftOut;
      if (r.changed) ++outcome.changed;
      // Copied entries tick while they are copied.
      if (!slot.copyOld && !reporter_.Tick()) return Failed(outcome, ZP_ERR_CANCELLED);
    }
    pipeline.Stop();
    if (!zip.Close()) return Failed(outcome, ZP_ERR_WRITE, zip.Error());
    outcome.written = zip.TakeWritten();
    outcome.keys = keys_;
    reporter_.Account().bytesWritten = sink.Size();
    outcome.rc = ZP_OK;
    return outcome;
  }

 private:
  static WriteOutcome& Failed(WriteOutcome& outcome, int rc, std::string error = std::string()) {
    outcome.rc = rc;
    outcome.error = std::move(error);
    return outcome;
  }

  // One compression job per planned file, in archive order; returns the job
  // of each planned entry (SIZE_MAX for folders and copied entries).
  std::vector<size_t> QueueFiles(std::vector<FileJob>& jobs) {
    std::vector<size_t> jobOf(plan_.entries.size(), SIZE_MAX);
    for (const ArchiveSlot& slot : slots_) {
      if (slot.copyOld) continue;
      const PlannedEntry& e = plan_.entries[slot.index];
      if (e.isFolder) continue;
      jobOf[slot.index] = jobs.size();
      jobs.push_back(FileJob{e.sourcePath, e.info.size});
      reporter_.Account().bytesTotal += e.info.size;
    }
    return jobOf;
  }

  EntryResult CopyOld(ZipWriter& zip, size_t index) {
    const OldArchive::Entry& e = old_->Entries()[index];
    std::string error;
    if (int rc = old_->CopyEntry(index, zip, reporter_, error); rc != ZP_OK) return EntryResult::Failure(rc, error);
    ++(e.name.ends_with('/') ? reporter_.Account().folders : reporter_.Account().files);
    if (request_.verbose) reporter_.Line("keeping: " + e.name);
    EntryResult r;
    r.mtime = e.mtime;
    return r;
  }

  EntryResult WriteFolder(ZipWriter& zip, const PlannedEntry& e) {
    if (!zip.BeginEntry(HeaderFor(e, kMethodStored)) || !zip.EndEntry(0, 0))
      return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
    ++reporter_.Account().folders;
    if (!request_.quiet && !reporter_.Line("adding: " + e.entryName)) return EntryResult::Failure(ZP_ERR_CANCELLED);
    EntryResult r;
    r.mtime = e.info.mtime;
    return r;
  }

  EntryResult WriteFile(ZipWriter& zip, Pipeline& pipeline, size_t job, const PlannedEntry& e, bool replaces) {
    const size_t first = pipeline.FirstPiece(job);
    const size_t count = pipeline.PieceCount(job);
    EntryResult failure;
    PieceResult* head = Wait(pipeline, first, failure);
    if (head == nullptr) return failure;
    if (!head->ok) return LeaveOut(pipeline, job, e, head->error);
    const uint16_t method = head->stored ? kMethodStored : kMethodDeflated;
    EntryHeader header = HeaderFor(e, method);
    std::unique_ptr<AesEntryCipher> cipher;
    if (!request_.password.Empty()) {
      std::string why;
      const AesEntryKeys* keys = nullptr;
      while ((keys = keyMaker_->WaitFor(job, Reporter::kTickInterval)) == nullptr)
        if (!reporter_.Tick()) return EntryResult::Failure(ZP_ERR_CANCELLED);
      cipher = AesEntryCipher::FromKeys(*keys, keys_.get(), why);
      if (!cipher) return EntryResult::Failure(ZP_ERR_INTERNAL, "cannot encrypt " + e.entryName + ": " + why);
      header.aes = true;
      header.zip64 = header.zip64 || MaxEntryBytes(e.info.size) + kAesOverhead >= kZip64Limit;
    }
    if (!zip.BeginEntry(header)) return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
    if (cipher) {
      const std::vector<uint8_t> start = cipher->Header();
      if (!zip.WriteData(start.data(), start.size())) return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
    }
    uint64_t raw = 0, packed = 0;
    uint32_t crc = 0;
    bool grew = false;
    for (size_t k = 0; k < count; ++k) {
      PieceResult* piece = k == 0 ? head : Wait(pipeline, first + k, failure);
      if (piece == nullptr) return failure;
      if (!piece->ok) {
        // Too late to leave the file out: part of it is written already.
        std::string why = "cannot read " + e.sourcePath + " part way through: " + piece->error;
        reporter_.Line("error: " + why);
        return EntryResult::Failure(ZP_ERR_READ, why);
      }
      if (cipher) {
        // Encrypted where it lies; the check before the rename compares the
        // encrypted bytes with what was written and decrypts the whole entry
        // (aes_verify.h), so no piece is recorded.
        if (!cipher->Encrypt(piece->data.data(), piece->dataSize))
          return EntryResult::Failure(ZP_ERR_INTERNAL, "cannot encrypt " + e.entryName);
        if (!zip.WriteData(piece->data.data(), piece->dataSize)) return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
      } else if (!zip.WritePiece(piece->data.data(), piece->dataSize, piece->rawSize, piece->crc, piece->packedCrc)) {
        return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
      }
      crc = k == 0 ? piece->crc
                   : static_cast<uint32_t>(crc32_combine(crc, piece->crc, static_cast<z_off_t>(piece->rawSize)));
      raw += piece->rawSize;
      packed += piece->dataSize;
      grew = grew || piece->grew;
      reporter_.Progress(piece->rawSize);
      pipeline.Release(first + k);
    }
    if (cipher) {
      uint8_t code[kAesCodeSize];
      if (!cipher->Code(code)) return EntryResult::Failure(ZP_ERR_INTERNAL, "cannot encrypt " + e.entryName);
      if (!zip.WriteData(code, sizeof code)) return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
    }
    if (!zip.EndEntry(raw, crc)) return EntryResult::Failure(ZP_ERR_WRITE, zip.Error());
    EntryResult r;
    r.mtime = e.info.mtime;
    if (raw != e.info.size || grew) {
      // The entry holds exactly the bytes read; the file itself was changing.
      r.changed = true;
      std::string reason = grew ? "grew while it was read; the archive holds its first " + std::to_string(raw) + " bytes"
                                : "shrank from " + std::to_string(e.info.size) + " to " + std::to_string(raw) +
                                      " bytes while it was read; the archive holds the bytes read";
      if (!reporter_.Warning(e.sourcePath, reason, "warning: " + e.sourcePath + " " + reason))
        return EntryResult::Failure(ZP_ERR_CANCELLED);
    }
    ++reporter_.Account().files;
    reporter_.Account().bytesRead += raw;
    if (!request_.quiet) {
      std::string line = std::string(replaces ? "updating: " : "adding: ") + e.entryName + " (" +
                         (method == kMethodStored ? "stored " : "deflated ") + Percent(raw, packed);
      if (request_.verbose) line += ", " + std::to_string(raw) + " -> " + std::to_string(packed) + " bytes";
      if (!reporter_.Line(line + ")")) return EntryResult::Failure(ZP_ERR_CANCELLED);
    }
    return r;
  }

  // A file whose first piece could not be read is left out before anything
  // of it is written: its pieces are let go (the reason is a copy: it lives
  // in the first piece), and the messages name it.
  EntryResult LeaveOut(Pipeline& pipeline, size_t job, const PlannedEntry& e, std::string reason) {
    const size_t first = pipeline.FirstPiece(job);
    const size_t count = pipeline.PieceCount(job);
    pipeline.SkipJob(job);
    EntryResult failure;
    for (size_t k = 0; k < count; ++k) {
      if (k > 0 && Wait(pipeline, first + k, failure) == nullptr) return failure;
      pipeline.Release(first + k);
    }
    if (!reporter_.LeftOut(e.sourcePath, reason, "warning: cannot read " + e.sourcePath + ": " + reason + " (left out)"))
      return EntryResult::Failure(ZP_ERR_CANCELLED);
    EntryResult r;
    r.inArchive = false;
    return r;
  }

  // Waits for a piece, keeping the message sink called while it waits.
  // Null when the run ends instead, with `failure` saying why.
  PieceResult* Wait(Pipeline& pipeline, size_t seq, EntryResult& failure) {
    for (;;) {
      if (PieceResult* r = pipeline.WaitFor(seq, Reporter::kTickInterval)) return r;
      std::string why;
      if (pipeline.Failed(why)) {
        failure = EntryResult::Failure(ZP_ERR_INTERNAL, "internal failure while compressing: " + why);
        return nullptr;
      }
      if (!reporter_.Tick()) {
        failure = EntryResult::Failure(ZP_ERR_CANCELLED);
        return nullptr;
      }
    }
  }

  const ArchiveRequest& request_;
  Reporter& reporter_;
  const Plan& plan_;
  OldArchive* old_;
  const std::vector<ArchiveSlot>& slots_;
  std::shared_ptr<AesKeyCache> keys_;
  std::unique_ptr<KeyMaker> keyMaker_;
};

}  // namespace

unsigned WorkerCount(const ArchiveRequest& request) {
  return request.workers != 0 ? request.workers : os::UsableCpuCount();
}

WriteOutcome WriteEntries(const ArchiveRequest& request, Reporter& reporter, const Plan& plan, OldArchive* old,
                          const std::vector<ArchiveSlot>& slots, ArchiveSink& sink,
                          const std::function<void(size_t)>& pieceHook) {
  return EntryWriter(request, reporter, plan, old, slots).Write(sink, pieceHook);
}

}  // namespace zp
