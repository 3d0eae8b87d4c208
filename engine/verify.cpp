#include "verify.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "byte_buffer.h"
#include "zip32.h"

namespace zp {
namespace {

// Small entries next to each other are read with one call, up to this many
// bytes, so that tens of thousands of them do not cost a call each.
constexpr uint64_t kRunBytes = 1u << 20;
// An entry that did not come in pieces (an older archive's entry kept by an
// update) is inflated in one call up to this size; a larger one is streamed
// through zlib, since libdeflate needs the whole output in memory.
constexpr uint64_t kWholeLimit = 16u << 20;
constexpr size_t kStreamStep = 1u << 20;
// A final, empty stored block.  A piece that a later piece continues ends in
// a non-final empty stored block, on a byte boundary; with this block after
// it, it is a complete stream that decodes on its own.
constexpr uint8_t kFinalEmptyBlock[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};

struct Task {
  enum Kind { kRun, kPiece, kStream };
  Kind kind;
  size_t entry;       // the first entry of a run, or the entry
  size_t count;       // entries in a run
  size_t piece;       // the entry's piece
  uint64_t begin;     // the file bytes the task reads
  uint64_t end;
};

// What one thread checks with.
struct Worker {
  Worker() : decompressor(libdeflate_alloc_decompressor()) {
    if (decompressor == nullptr) throw std::bad_alloc();
  }
  ~Worker() { libdeflate_free_decompressor(decompressor); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  libdeflate_decompressor* decompressor;
  ByteBuffer in;
  ByteBuffer out;
};

std::string EntryFailed(const std::string& name, const std::string& reason) { return "entry " + name + ": " + reason; }

// Decodes `n` bytes of entry data that must give `raw` bytes, and their CRC.
bool Decode(Worker& w, uint16_t method, const uint8_t* data, size_t n, uint64_t raw, uint32_t& crc,
            std::string& reason) {
  if (method == kMethodStored) {
    if (n != raw) {
      reason = "its stored data is " + std::to_string(n) + " bytes, not " + std::to_string(raw);
      return false;
    }
    crc = static_cast<uint32_t>(libdeflate_crc32(0, data, n));
    return true;
  }
  if (method != kMethodDeflated) {
    reason = "it uses compression method " + std::to_string(method);
    return false;
  }
  w.out.resize(std::max<size_t>(static_cast<size_t>(raw), 1));
  size_t used = 0;
  libdeflate_result rc =
      libdeflate_deflate_decompress_ex(w.decompressor, data, n, w.out.data(), static_cast<size_t>(raw), &used, nullptr);
  if (rc == LIBDEFLATE_SHORT_OUTPUT || rc == LIBDEFLATE_INSUFFICIENT_SPACE) {
    reason = "it does not inflate to " + std::to_string(raw) + " bytes";
    return false;
  }
  if (rc != LIBDEFLATE_SUCCESS) {
    reason = "its data does not inflate";
    return false;
  }
  if (used != n) {
    reason = "its deflate stream ends before its data does";
    return false;
  }
  crc = static_cast<uint32_t>(libdeflate_crc32(0, w.out.data(), static_cast<size_t>(raw)));
  return true;
}

class Checker {
 public:
  Checker(ByteSource& file, const std::vector<ZipEntry>& entries, const std::vector<WrittenEntry>& written)
      : file_(file), entries_(entries), written_(written) {}

  // Compares the directory with what was written and cuts the work into
  // tasks.
  bool Plan(std::string& error);
  int Run(unsigned workers, Reporter& reporter, std::string& error);

 private:
  uint64_t DataEnd(size_t i) const { return entries_[i].dataOffset + entries_[i].compressedSize; }
  void PlanApart(size_t i);
  void Work();
  bool RunTask(size_t t, Worker& w, std::string& error);
  bool CheckRun(const Task& task, Worker& w, std::string& error);
  bool CheckPiece(size_t t, Worker& w, std::string& error);
  bool CheckStream(const Task& task, Worker& w, std::string& error);
  bool Read(const Task& task, ByteBuffer& into, size_t room, std::string& error);

  ByteSource& file_;
  const std::vector<ZipEntry>& entries_;
  const std::vector<WrittenEntry>& written_;
  std::vector<Task> tasks_;
  std::vector<std::string> errors_;  // per task
  std::vector<uint32_t> pieceCrc_;   // per task, for pieces
  std::atomic<size_t> next_{0};
  std::atomic<size_t> done_{0};
  std::atomic<size_t> firstFailed_{SIZE_MAX};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  unsigned running_ = 0;
};

bool Checker::Plan(std::string& error) {
  if (entries_.size() != written_.size()) {
    error = "it lists " + std::to_string(entries_.size()) + " entries, not " + std::to_string(written_.size());
    return false;
  }
  for (size_t i = 0; i < written_.size(); ++i) {
    const ZipEntry& e = entries_[i];
    const WrittenEntry& w = written_[i];
    if (e.name != w.name || e.method != w.method || e.crc != w.crc || e.compressedSize != w.compressedSize ||
        e.rawSize != w.rawSize || e.localHeaderOffset != w.offset) {
      error = EntryFailed(w.name, "its central directory record differs from what was written");
      return false;
    }
    // The writer put every entry right after the one before.
    if (i + 1 < written_.size() && DataEnd(i) != written_[i + 1].offset) {
      error = EntryFailed(w.name, "its data does not end where the next entry starts");
      return false;
    }
    if (w.pieces.size() > 1 || (w.pieces.empty() && w.rawSize > kWholeLimit)) {
      PlanApart(i);
      continue;
    }
    // Extends the current run of small entries, or starts one; a run reads
    // from the first entry's data to the last one's end, headers between.
    if (!tasks_.empty() && tasks_.back().kind == Task::kRun && tasks_.back().end == w.offset &&
        DataEnd(i) - tasks_.back().begin <= kRunBytes) {
      tasks_.back().end = DataEnd(i);
      ++tasks_.back().count;
    } else {
      tasks_.push_back(Task{Task::kRun, i, 1, 0, e.dataOffset, DataEnd(i)});
    }
  }
  return true;
}

void Checker::PlanApart(size_t i) {
  const WrittenEntry& w = written_[i];
  uint64_t start = entries_[i].dataOffset;
  if (w.pieces.empty()) {
    tasks_.push_back(Task{Task::kStream, i, 1, 0, start, start + w.compressedSize});
    return;
  }
  for (size_t k = 0; k < w.pieces.size(); ++k) {
    tasks_.push_back(Task{Task::kPiece, i, 1, k, start, start + w.pieces[k].compressedSize});
    start += w.pieces[k].compressedSize;
  }
}

int Checker::Run(unsigned workers, Reporter& reporter, std::string& error) {
  errors_.assign(tasks_.size(), std::string());
  pieceCrc_.assign(tasks_.size(), 0);
  unsigned threads = static_cast<unsigned>(std::min<size_t>(std::max(workers, 1u), std::max<size_t>(tasks_.size(), 1)));
  std::vector<std::thread> pool;
  running_ = threads;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back([this] { Work(); });
  {
    std::unique_lock lock(mutex_);
    while (running_ > 0) {
      finished_.wait_for(lock, Reporter::kTickInterval);
      lock.unlock();
      if (!reporter.Tick()) stop_ = true;
      lock.lock();
    }
  }
  for (std::thread& t : pool) t.join();
  if (reporter.Stopped()) return ZP_ERR_CANCELLED;
  size_t failed = firstFailed_.load();
  if (failed != SIZE_MAX) {
    error = errors_[failed];
    return ZP_ERR_WRITE;
  }
  if (done_ != tasks_.size()) throw std::bad_alloc();  // no thread could check
  // The pieces of each large entry join into the entry's CRC.
  for (size_t t = 0; t < tasks_.size();) {
    const Task& first = tasks_[t];
    if (first.kind != Task::kPiece) {
      ++t;
      continue;
    }
    const WrittenEntry& w = written_[first.entry];
    uint32_t crc = 0;
    for (size_t k = 0; k < w.pieces.size(); ++k, ++t)
      crc = k == 0 ? pieceCrc_[t]
                   : static_cast<uint32_t>(crc32_combine(crc, pieceCrc_[t], static_cast<z_off_t>(w.pieces[k].rawSize)));
    if (crc != entries_[first.entry].crc) {
      error = EntryFailed(w.name, "its data does not match its CRC");
      return ZP_ERR_WRITE;
    }
  }
  return ZP_OK;
}

void Checker::Work() {
  try {
    Worker w;
    for (;;) {
      size_t t = next_.fetch_add(1);
      // Tasks after a failed one need not run: the first failure in archive
      // order is the one reported.
      if (t >= tasks_.size() || stop_ || t > firstFailed_.load()) break;
      std::string error;
      bool ok = false;
      try {
        ok = RunTask(t, w, error);
      } catch (const std::exception& e) {
        error = EntryFailed(written_[tasks_[t].entry].name, std::string("it cannot be checked: ") + e.what());
      }
      if (!ok) {
        errors_[t] = error;
        size_t seen = firstFailed_.load();
        while (t < seen && !firstFailed_.compare_exchange_weak(seen, t)) {
        }
      }
      ++done_;
    }
  } catch (const std::bad_alloc&) {
    // This thread got no decompressor: the others take its tasks, and Run
    // finds any that were left undone.
  }
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  finished_.notify_all();
}

bool Checker::RunTask(size_t t, Worker& w, std::string& error) {
  const Task& task = tasks_[t];
  switch (task.kind) {
    case Task::kRun: return CheckRun(task, w, error);
    case Task::kPiece: return CheckPiece(t, w, error);
    case Task::kStream: return CheckStream(task, w, error);
  }
  return false;
}

bool Checker::Read(const Task& task, ByteBuffer& into, size_t room, std::string& error) {
  size_t n = static_cast<size_t>(task.end - task.begin);
  into.resize(n + room);
  if (!file_.ReadAt(task.begin, into.data(), n, error)) {
    error = EntryFailed(written_[task.entry].name, "it cannot be read back: " + error);
    return false;
  }
  return true;
}

bool Checker::CheckRun(const Task& task, Worker& w, std::string& error) {
  if (!Read(task, w.in, 0, error)) return false;
  for (size_t i = task.entry; i < task.entry + task.count; ++i) {
    const ZipEntry& e = entries_[i];
    const uint8_t* data = w.in.data() + (e.dataOffset - task.begin);
    uint32_t crc = 0;
    std::string reason;
    if (!Decode(w, e.method, data, static_cast<size_t>(e.compressedSize), e.rawSize, crc, reason)) {
      error = EntryFailed(e.name, reason);
      return false;
    }
    if (crc != e.crc) {
      error = EntryFailed(e.name, "its data does not match its CRC");
      return false;
    }
  }
  return true;
}

bool Checker::CheckPiece(size_t t, Worker& w, std::string& error) {
  const Task& task = tasks_[t];
  const WrittenEntry& entry = written_[task.entry];
  const WrittenPiece& piece = entry.pieces[task.piece];
  bool last = task.piece + 1 == entry.pieces.size();
  bool continued = !last && entry.method == kMethodDeflated;
  if (!Read(task, w.in, continued ? sizeof kFinalEmptyBlock : 0, error)) return false;
  size_t n = static_cast<size_t>(task.end - task.begin);
  if (continued) {
    std::copy(std::begin(kFinalEmptyBlock), std::end(kFinalEmptyBlock), w.in.data() + n);
    n += sizeof kFinalEmptyBlock;
  }
  std::string reason;
  uint32_t crc = 0;
  if (!Decode(w, entry.method, w.in.data(), n, piece.rawSize, crc, reason)) {
    error = EntryFailed(entry.name, reason);
    return false;
  }
  if (crc != piece.crc) {
    error = EntryFailed(entry.name, "its data does not match its CRC");
    return false;
  }
  pieceCrc_[t] = crc;
  return true;
}

// zlib's inflater for one entry too large to inflate in one call.
class StreamInflater {
 public:
  StreamInflater() {
    if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~StreamInflater() { inflateEnd(&z_); }
  StreamInflater(const StreamInflater&) = delete;
  StreamInflater& operator=(const StreamInflater&) = delete;
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
};

bool Checker::CheckStream(const Task& task, Worker& w, std::string& error) {
  const ZipEntry& c = entries_[task.entry];
  auto fail = [&](const std::string& reason) {
    error = EntryFailed(c.name, reason);
    return false;
  };
  if (c.method != kMethodStored && c.method != kMethodDeflated)
    return fail("it uses compression method " + std::to_string(c.method));
  bool deflated = c.method == kMethodDeflated;
  std::optional<StreamInflater> inflater;
  if (deflated) inflater.emplace();
  w.in.resize(kStreamStep);
  w.out.resize(kStreamStep);
  uLong crc = crc32(0, nullptr, 0);
  uint64_t produced = 0;
  int rc = Z_OK;
  for (uint64_t at = task.begin; at < task.end; at += kStreamStep) {
    if (stop_) return true;
    size_t n = static_cast<size_t>(std::min<uint64_t>(kStreamStep, task.end - at));
    std::string reason;
    if (!file_.ReadAt(at, w.in.data(), n, reason)) return fail("it cannot be read back: " + reason);
    if (!deflated) {
      crc = crc32(crc, w.in.data(), static_cast<uInt>(n));
      produced += n;
      continue;
    }
    z_stream& z = inflater->z();
    z.next_in = w.in.data();
    z.avail_in = static_cast<uInt>(n);
    while (z.avail_in > 0 && rc != Z_STREAM_END) {
      z.next_out = w.out.data();
      z.avail_out = static_cast<uInt>(kStreamStep);
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) return fail("its data does not inflate");
      size_t got = kStreamStep - z.avail_out;
      crc = crc32(crc, w.out.data(), static_cast<uInt>(got));
      produced += got;
    }
    if (rc == Z_STREAM_END && (z.avail_in > 0 || at + n < task.end))
      return fail("its deflate stream ends before its data does");
  }
  if (deflated && rc != Z_STREAM_END) return fail("its deflate stream is cut short");
  if (produced != c.rawSize) return fail("it does not inflate to " + std::to_string(c.rawSize) + " bytes");
  if (static_cast<uint32_t>(crc) != c.crc) return fail("its data does not match its CRC");
  return true;
}

// The temporary file of a file sink as a ByteSource.
class WrittenFile : public ByteSource {
 public:
  explicit WrittenFile(FileSink& sink) : sink_(sink) {}
  uint64_t Size() const override { return sink_.Size(); }
  bool ReadAt(uint64_t offset, void* data, size_t size, std::string& error) override {
    return sink_.ReadBack(offset, data, size, error);
  }

 private:
  FileSink& sink_;
};

}  // namespace

int VerifyArchive(ByteSource& file, const std::vector<WrittenEntry>& written, unsigned workers, Reporter& reporter,
                  std::string& error) {
  ZipReader reader;
  std::string reason;
  if (!reader.Open(file, reason)) {
    error = "the written file failed its check: " + reason;
    return ZP_ERR_WRITE;
  }
  Checker checker(file, reader.Entries(), written);
  if (!checker.Plan(reason)) {
    error = "the written file failed its check: " + reason;
    return ZP_ERR_WRITE;
  }
  int rc = checker.Run(workers, reporter, reason);
  if (rc == ZP_ERR_WRITE) error = "the written file failed its check: " + reason;
  return rc;
}

int VerifyWritten(FileSink& sink, const std::vector<WrittenEntry>& written, unsigned workers, Reporter& reporter,
                  std::string& error) {
  if (!sink.Flush()) {
    error = sink.Error();
    return ZP_ERR_WRITE;
  }
  WrittenFile file(sink);
  return VerifyArchive(file, written, workers, reporter, error);
}

}  // namespace zp
